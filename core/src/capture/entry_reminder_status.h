#pragma once

#include <array>
#include <string_view>

#include "core/src/util/wire_enum.h"

namespace orvane {

// Where a to-do's reminder stands with the system's notification scheduler.
enum class EntryReminderStatus {
  pending,               // to be scheduled
  scheduled,             // the system holds the notification
  delivered,             // the system delivered it
  cancelled,             // no longer wanted
  failed,                // scheduling failed (see the error message)
  unconfirmed,           // its time passed before the system confirmed it
  unsupported,           // the system offers no notifications
  pendingAuthorization,  // notifications are not authorised
};

template <>
struct WireNames<EntryReminderStatus> {
  static constexpr std::string_view type = "EntryReminderStatus";
  static constexpr auto table = std::to_array<WireName<EntryReminderStatus>>({
      {EntryReminderStatus::pending, "pending"},
      {EntryReminderStatus::scheduled, "scheduled"},
      {EntryReminderStatus::delivered, "delivered"},
      {EntryReminderStatus::cancelled, "cancelled"},
      {EntryReminderStatus::failed, "failed"},
      {EntryReminderStatus::unconfirmed, "unconfirmed"},
      {EntryReminderStatus::unsupported, "unsupported"},
      {EntryReminderStatus::pendingAuthorization, "pendingAuthorization"},
  });
};

}  // namespace orvane

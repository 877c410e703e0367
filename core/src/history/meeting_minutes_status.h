/*
 * Gives each state of a meeting's minutes the text it is stored under.
 */
#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// Where a meeting's minutes stand; stored by name.
enum class MeetingMinutesStatus { notStarted, generating, completed, failed };

// Documents already written hold these strings, so changing one would leave its stored value
// without a match in the table.
template <>
struct WireNames<MeetingMinutesStatus> {
  static constexpr std::string_view type = "MeetingMinutesStatus";
  static constexpr auto table = std::to_array<WireName<MeetingMinutesStatus>>({
      {MeetingMinutesStatus::notStarted, "notStarted"},
      {MeetingMinutesStatus::generating, "generating"},
      {MeetingMinutesStatus::completed, "completed"},
      {MeetingMinutesStatus::failed, "failed"},
  });
};

}  // namespace orvane

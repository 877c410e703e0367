#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

// What a failed meeting stream leaves behind: nothing, a diagnostic record, or a diagnostic
// record and a message to the user.
enum class MeetingStreamFallbackDecision { silent, diagnosticsOnly, notifyUser };

template <>
struct WireNames<MeetingStreamFallbackDecision> {
  static constexpr std::string_view type = "MeetingStreamFallbackDecision";
  static constexpr auto table = std::to_array<WireName<MeetingStreamFallbackDecision>>({
      {MeetingStreamFallbackDecision::silent, "silent"},
      {MeetingStreamFallbackDecision::diagnosticsOnly, "diagnosticsOnly"},
      {MeetingStreamFallbackDecision::notifyUser, "notifyUser"},
  });
};

// A decision and the reason recorded with it.
struct MeetingStreamFallbackGrade {
  MeetingStreamFallbackDecision decision = MeetingStreamFallbackDecision::silent;
  std::optional<QString> reason;

  // "MeetingStreamFallbackGrade(MeetingStreamFallbackDecision.<name>, <reason or null>)".
  QString toString() const;

  bool operator==(const MeetingStreamFallbackGrade&) const = default;
};

}  // namespace orvane

/*
 * Ties the states of a transcription to the exact texts they are stored under, as a WireNames
 * specialization.
 */
#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// Where a meeting's transcription stands; stored by name.
enum class MeetingTranscriptionStatus { notStarted, transcribing, completed, failed };

template <>
struct WireNames<MeetingTranscriptionStatus> {
  static constexpr std::string_view type = "MeetingTranscriptionStatus";
  // One entry per enumerator: a new state needs its own, and changing a text changes what is
  // stored.
  static constexpr auto table = std::to_array<WireName<MeetingTranscriptionStatus>>({
      {MeetingTranscriptionStatus::notStarted, "notStarted"},
      {MeetingTranscriptionStatus::transcribing, "transcribing"},
      {MeetingTranscriptionStatus::completed, "completed"},
      {MeetingTranscriptionStatus::failed, "failed"},
  });
};

}  // namespace orvane

#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <string_view>

#include "core/src/util/wire_enum.h"

namespace orvane {

// Why the live preview cuts the transcript where it does.
enum class SemanticBoundaryReason { punctuation, pause, lengthFallback, timeFallback };

template <>
struct WireNames<SemanticBoundaryReason> {
  static constexpr std::string_view type = "SemanticBoundaryReason";
  static constexpr auto table = std::to_array<WireName<SemanticBoundaryReason>>({
      {SemanticBoundaryReason::punctuation, "punctuation"},
      {SemanticBoundaryReason::pause, "pause"},
      {SemanticBoundaryReason::lengthFallback, "lengthFallback"},
      {SemanticBoundaryReason::timeFallback, "timeFallback"},
  });
};

// Where to cut: the number of graphemes of the prefix to polish.
struct SemanticBoundaryDecision {
  qsizetype end = 0;
  SemanticBoundaryReason reason = SemanticBoundaryReason::punctuation;
  bool operator==(const SemanticBoundaryDecision&) const = default;
  // "SemanticBoundaryDecision(<end>, <reason>)".
  QString toString() const;
};

// Finds the end of the next prefix worth polishing in a growing transcript: a sentence end, a
// pause, too much waiting text or too long a wait. Times are monotonic.
class RuleBasedSemanticBoundaryDetector {
 public:
  using Time = std::chrono::microseconds;
  static constexpr qsizetype kMinimumNewGraphemes = 8;
  static constexpr std::chrono::milliseconds kPause{650};
  static constexpr std::chrono::milliseconds kTimeFallback{2500};
  static constexpr qsizetype kLengthFallback = 48;

  std::optional<SemanticBoundaryDecision> decision(Time lastUpdate, Time now,
                                                   std::optional<Time> pendingSince,
                                                   qsizetype committed, const QString& text) const;

  // The tail ends in a word after which the speaker is likely to go on ("because", "然后", ...);
  // a tail of separators only counts as one.
  static bool endsWithContinuation(const QString& tail);
};

}  // namespace orvane

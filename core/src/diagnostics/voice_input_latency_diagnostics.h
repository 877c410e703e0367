#pragma once

#include <mutex>
#include <optional>

#include "core/src/diagnostics/asr_latency_breakdown.h"

namespace orvane {

// Hands the on-device recogniser's latest timing breakdown to the voice input session. The
// application makes one and gives it to both; a breakdown nobody consumes is replaced by the
// next. The recogniser may record from its worker thread.
class VoiceInputLatencyDiagnostics {
 public:
  void recordASRBreakdown(const ASRLatencyBreakdown& breakdown);
  // The held breakdown, which is cleared.
  std::optional<ASRLatencyBreakdown> consumeASRBreakdown();

 private:
  std::mutex mutex_;
  std::optional<ASRLatencyBreakdown> breakdown_;
};

}  // namespace orvane

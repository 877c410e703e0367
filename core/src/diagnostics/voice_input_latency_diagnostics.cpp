/*
 * Keeps one breakdown behind a mutex; consuming takes and clears it under one lock, so no recorded
 * breakdown is handed out twice.
 */
#include "core/src/diagnostics/voice_input_latency_diagnostics.h"

namespace orvane {

void VoiceInputLatencyDiagnostics::recordASRBreakdown(const ASRLatencyBreakdown& breakdown) {
  const std::lock_guard lock(mutex_);
  breakdown_ = breakdown;
}

std::optional<ASRLatencyBreakdown> VoiceInputLatencyDiagnostics::consumeASRBreakdown() {
  const std::lock_guard lock(mutex_);
  return std::exchange(breakdown_, std::nullopt);
}

}  // namespace orvane

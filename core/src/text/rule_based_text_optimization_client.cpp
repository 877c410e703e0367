/*
 * Cleans a transcript locally: `optimize` is a coroutine shell around the synchronous
 * `optimizeNow`, where level `off` spares only single-speaker text and the other levels all run
 * the same optimizer call.
 */
#include "core/src/text/rule_based_text_optimization_client.h"

#include "core/src/text/speech_text_optimizer.h"

namespace orvane {

SpeechTextEnvelope RuleBasedTextOptimizationClient::optimizeNow(
    const SpeechTextEnvelope& envelope) const {
  if (envelope.mode == RecordingMode::singleSpeaker && level_ == VoiceInputPolishLevel::off)
    return envelope;
  return SpeechTextOptimizer::optimize(envelope, protectedTerms_);
}

QCoro::Task<SpeechTextEnvelope> RuleBasedTextOptimizationClient::optimize(
    SpeechTextEnvelope envelope) {
  co_return optimizeNow(envelope);
}

}  // namespace orvane

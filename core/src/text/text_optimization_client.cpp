/*
 * Builds live polishing on the virtual optimize call, and gives clients that have no use for
 * scenes an empty default.
 */
#include "core/src/text/text_optimization_client.h"

namespace orvane {

QCoro::Task<QString> TextOptimizationClient::optimizeCumulative(QString text) {
  SpeechTextEnvelope envelope;
  envelope.mode = RecordingMode::singleSpeaker;
  // Copied, not moved: the fallback below still needs the text.
  envelope.rawTranscript = text;
  const SpeechTextEnvelope optimized = co_await optimize(std::move(envelope));
  co_return optimized.optimizedText.isEmpty() ? text : optimized.optimizedText;
}

void TextOptimizationClient::applyScene(SceneContext /*context*/) {}

}  // namespace orvane

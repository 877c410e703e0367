/*
 * Sends a transcript through the polish service and, in the terminal scene, holds the answer to
 * extra checks before returning it. `optimize` settles the cases that need no request first:
 * multi-speaker text goes to the local fallback, and level `off` or blank text gives the envelope
 * back as it came. The setters change state that `optimize` reads before it waits for the service,
 * so a new scene, level or term list counts from the next call on.
 */
#include "core/src/text/server_text_optimization_client.h"

#include "core/src/api/client_uuid.h"
#include "core/src/scenes/polish_scene_parameters.h"
#include "core/src/text/speech_text_optimizer.h"
#include "core/src/text/text_optimization_errors.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {
const QString kTerminalSceneId = QStringLiteral("terminal");
}  // namespace

// `polishClient` must not be null, as `optimize` calls through it. Without a `requestIds` function
// the ids come from `newClientRequestId`.
ServerTextOptimizationClient::ServerTextOptimizationClient(
    std::shared_ptr<PolishClient> polishClient, RequestIdSource requestIds)
    : polishClient_(std::move(polishClient)),
      requestIds_(requestIds ? std::move(requestIds) : RequestIdSource(&newClientRequestId)),
      fallback_(VoiceInputPolishLevel::high) {}

void ServerTextOptimizationClient::applyProtectedTerms(QStringList terms) {
  // Copied here because the next line moves `terms` away.
  protectedTerms_ = terms;
  fallback_.applyProtectedTerms(std::move(terms));
}

bool ServerTextOptimizationClient::isTerminalScene() const {
  return scene_ && scene_->id == kTerminalSceneId;
}

QString ServerTextOptimizationClient::prepareSourceText(const QString& text) const {
  if (isTerminalScene())
    return trimWhitespaceAndNewlines(text);
  return SpeechTextOptimizer::collapseMechanicalRepetitions(text, protectedTerms_);
}

QCoro::Task<SpeechTextEnvelope> ServerTextOptimizationClient::optimize(
    SpeechTextEnvelope envelope) {
  // Tested before the level, so multi-speaker text is cleaned even at level `off`.
  if (envelope.mode == RecordingMode::multiSpeaker)
    co_return fallback_.optimizeNow(envelope);
  if (level_ == VoiceInputPolishLevel::off)
    co_return SpeechTextEnvelope(envelope);
  const QString text =
      envelope.optimizedText.isEmpty() ? envelope.rawTranscript : envelope.optimizedText;
  if (trimWhitespaceAndNewlines(text).isEmpty())
    co_return SpeechTextEnvelope(envelope);

  // Everything the call needs is taken before the first suspension: the scene, level or
  // terms may change while it runs.
  const bool terminal = isTerminalScene();
  const QString source = prepareSourceText(text);
  const PolishSceneParameters scene = polishSceneParameters(scene_);
  PolishRequest request;
  request.clientRequestId = requestIds_();
  request.sourceText = source;
  request.polishLevel = level_;
  request.sceneId = scene.sceneId;
  request.customInstructions = scene.customInstructions;
  const std::shared_ptr<PolishClient> polishClient = polishClient_;
  const TerminalCommandGuard guard = guard_;
  const PolishResult result = co_await polishClient->polish(std::move(request));

  if (!terminal)
    co_return envelope.withTexts(result.polishedText);
  if (result.sceneId != kTerminalSceneId)
    throw TextOptimizationValidationError(QStringLiteral("terminal_branch_missing"));
  // The guard gets the answer still untrimmed, next to the same `source` that was sent. A reason
  // becomes the error's text, and no envelope is returned.
  const std::optional<QString> reason = co_await guard.rejectionReason(result.polishedText, source);
  if (reason)
    throw TextOptimizationValidationError(*reason);
  // A command is pasted into a terminal: a trailing line break would run it at once.
  co_return envelope.withTexts(trimWhitespaceAndNewlines(result.polishedText));
}

}  // namespace orvane

/*
 * Runs one polish request under a time limit and falls back to the recognised text when it brings
 * nothing usable. Handlers only store the failure; a second try block then rethrows it to work out
 * the reason code and the log text together. Cancellation bypasses the fallback.
 */
#include "core/src/text/final_text_polish.h"

#include "core/src/text/text_optimization_errors.h"
#include "core/src/text/voice_input_fallback_reason.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/logger.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

namespace {

const Logger& polishLogger() {
  static const Logger logger(QStringLiteral("orvane.voice"));
  return logger;
}

QString fallbackLine(const QString& reason) {
  return QStringLiteral("Lumeth VoiceInputPolish fallback reason=") + reason;
}

}  // namespace

// The optimizer and scheduler are held by reference across the suspension, so both must outlive
// the task; the envelope is a parameter by value and lives in the coroutine frame.
QCoro::Task<FinalTextPolishOutcome> polishFinalText(TextOptimizationClient& optimizer,
                                                    Scheduler& scheduler,
                                                    SpeechTextEnvelope recognised) {
  std::exception_ptr failure;
  try {
    // The envelope is not moved here because both fallback returns below still need it.
    SpeechTextEnvelope polished =
        co_await withTimeout(scheduler, optimizer.optimize(recognised), kFinalPolishTimeout);
    if (polished.hasUsableText())
      co_return FinalTextPolishOutcome{std::move(polished), std::nullopt};
    const QString reason = QStringLiteral("llm_empty_output_draft");
    polishLogger().warning(fallbackLine(reason));
    co_return FinalTextPolishOutcome{std::move(recognised), reason};
  } catch (const OperationCancelledException&) {
    // Has to come before the catch-all, which would otherwise turn a cancelled dictation into a
    // fallback result.
    throw;
  } catch (const TimeoutException&) {
    failure = std::make_exception_ptr(TextOptimizationTimeoutError());
  } catch (...) {
    failure = std::current_exception();
  }
  // These values stay in place only for exceptions not derived from std::exception.
  QString reason = QStringLiteral("llm_error_draft");
  QString errorText;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    reason = voiceInputFallbackReason(error);
    errorText = QString::fromUtf8(error.what());
  } catch (...) {
    errorText = QStringLiteral("unknown error");
  }
  polishLogger().warning(fallbackLine(reason) + QStringLiteral(", error=") + errorText);
  co_return FinalTextPolishOutcome{std::move(recognised), reason};
}

}  // namespace orvane

/*
 * Relays live capture audio to a recogniser while the user speaks and keeps the result until
 * someone awaits it. start() connects the capture's handlers to the relay and launches recognition
 * on the relay's stream at once, with partial texts going to a live polish session when one is
 * wanted. finish() ends the audio and cancel() also trips the token. The shared Outcome carries
 * the result or the exception from observe() to task().
 */
#include "speech/src/local_streaming_run.h"

#include <optional>

#include "core/src/util/async_latch.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

Logger logger() {
  return Logger(QStringLiteral("orvane.voice"));
}

}  // namespace

// Held by shared_ptr in observe() and task(), so either can still be suspended after the run is
// destroyed. Once done is set, either result or error is filled.
struct LocalStreamingRun::Outcome {
  AsyncLatch done;
  std::optional<SpeechRecognitionResult> result;
  std::exception_ptr error;
};

std::shared_ptr<LocalStreamingRun> LocalStreamingRun::start(LocalStreamingRequest request) {
  if (!request.recognizer)
    return nullptr;
  if (request.provider == QLatin1String("server")) {
    logger().fine(
        QStringLiteral("Lumeth LocalASR: provider server does not support local "
                       "streaming; using its provider transport"));
    return nullptr;
  }
  // Only logged: the run goes on with the same recogniser.
  if (request.provider == QLatin1String("localZEPHPython") && request.hotWords.isEmpty())
    logger().info(QStringLiteral("Lumeth LocalZEPH: 词表为空，本次语音输入退回 Native 引擎"));

  std::shared_ptr<LocalStreamingRun> run(new LocalStreamingRun());
  // The handlers hold the run weakly. A strong reference would last as long as the connections,
  // and the destructor that cuts them would not run.
  std::weak_ptr<LocalStreamingRun> weak = run;
  auto withRelay = [weak](auto act) {
    if (auto self = weak.lock(); self && !self->relay_.isClosed())
      act(self->relay_);
  };
  CapturePcmHandlers handlers;
  handlers.onChunk = [withRelay](const QByteArray& chunk) {
    withRelay([&](PcmRelay& relay) { relay.add(chunk); });
  };
  handlers.onError = [withRelay](const QString& error) {
    withRelay(
        [&](PcmRelay& relay) { relay.addError(std::make_exception_ptr(OrvaneException(error))); });
  };
  handlers.onEnd = [withRelay] { withRelay([](PcmRelay& relay) { relay.close(); }); };
  run->capture_ = request.capturePcm(std::move(handlers));

  SpeechRecognizer::PartialTextCallback onPartial;
  // Without live polish onPartial stays empty, which shows the recogniser that nobody wants
  // partial texts.
  if (request.livePolish && request.startLivePolish) {
    run->polish_ = request.startLivePolish(request.onPreview);
    onPartial = [polish = run->polish_](const QString& text) { polish->consumePartial(text); };
  }

  run->outcome_ = std::make_shared<Outcome>();
  observe(request.recognizer->transcribeStream(run->relay_.stream(), run->token_, request.hotWords,
                                               std::move(onPartial)),
          run->outcome_);  // keeps the failure for task(), so none goes unobserved
  return run;
}

LocalStreamingRun::~LocalStreamingRun() {
  for (const QMetaObject::Connection& connection : capture_)
    QObject::disconnect(connection);
  // A run dropped without finish() or cancel() must not leave the recogniser waiting for audio
  // that will never come (later runs queue behind it).
  token_.cancel();
  if (polish_)
    polish_->cancel();
  relay_.close();
}

QCoro::Task<void> LocalStreamingRun::observe(QCoro::Task<SpeechRecognitionResult> task,
                                             std::shared_ptr<Outcome> outcome) {
  try {
    outcome->result = co_await task;
  } catch (...) {
    outcome->error = std::current_exception();
  }
  outcome->done.set();
}

QCoro::Task<SpeechRecognitionResult> LocalStreamingRun::task() {
  // The local copy keeps the latch alive if the run is destroyed during the wait.
  std::shared_ptr<Outcome> outcome = outcome_;
  co_await outcome->done.wait();
  if (outcome->error)
    std::rethrow_exception(outcome->error);
  co_return SpeechRecognitionResult(*outcome->result);  // a copy: co_return moves an lvalue
}

QCoro::Task<void> LocalStreamingRun::finish() {
  if (finished_)
    co_return;
  finished_ = true;
  for (const QMetaObject::Connection& connection : capture_)
    QObject::disconnect(connection);
  capture_.clear();
  relay_.close();
}

QCoro::Task<void> LocalStreamingRun::cancel() {
  // Cancelled before finish() closes the relay, so that the recogniser does not take the closed
  // stream for a normal end of speech.
  token_.cancel();
  if (polish_)
    polish_->cancel();
  co_await finish();
}

}  // namespace orvane

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMetaObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/src/ports/speech_recognizer.h"
#include "core/src/util/cancellation_token.h"
#include "speech/src/pcm_relay.h"

namespace orvane {

// The on-device recognition of a dictation while the user speaks: the capture's live PCM is
// relayed to the recogniser and, in live-polish mode, its partial texts feed a live polish
// session whose preview goes to the screen.
//
// The dictation types this run plugs into (the recognition run interface, the provider and
// processing-mode choices, the live polish session, the capture session) are not built yet, so
// it takes the small inputs below; the voice input session adapts its own types to them.

// What the run needs of a live polish session.
class LivePolishSession {
 public:
  virtual ~LivePolishSession() = default;
  virtual void consumePartial(const QString& rawText) = 0;
  virtual void cancel() = 0;
};

// The capture's PCM stream: chunks of 16 kHz mono 16-bit little-endian PCM, a failure (its
// text form) or the end.
struct CapturePcmHandlers {
  std::function<void(const QByteArray& chunk)> onChunk;
  std::function<void(const QString& error)> onError;
  std::function<void()> onEnd;
};
// Connects the handlers to the capture's stream; disconnecting the connections unsubscribes.
using CapturePcmSubscribe = std::function<QList<QMetaObject::Connection>(CapturePcmHandlers)>;

// Subscribes to a capture object with the signals pcmChunk(QByteArray), pcmFailed(QString) and
// pcmEnded(), as the microphone capture session has.
template <typename Capture>
CapturePcmSubscribe subscribeToCapturePcm(Capture* capture) {
  return [capture](CapturePcmHandlers handlers) {
    return QList<QMetaObject::Connection>{
        QObject::connect(capture, &Capture::pcmChunk, handlers.onChunk),
        QObject::connect(capture, &Capture::pcmFailed, handlers.onError),
        QObject::connect(capture, &Capture::pcmEnded, handlers.onEnd)};
  };
}

struct LocalStreamingRequest {
  QStringList hotWords;
  // Receives the live preview text (the polished beginning and the raw rest).
  std::function<void(const QString& preview)> onPreview;
  CapturePcmSubscribe capturePcm;
  bool livePolish = false;  // the processing mode is live polishing
  // The wire name of the recognition provider: "server", "localZEPHNative" or
  // "localZEPHPython" (a retired local service, run on the native engine).
  QString provider;
  SpeechRecognizer* recognizer = nullptr;  // none when no on-device model is available
  // The streaming optimizer: starts a live polish session that sends its preview to the
  // callback. None when there is no optimizer.
  std::function<std::unique_ptr<LivePolishSession>(std::function<void(const QString&)> onPreview)>
      startLivePolish;
};

class LocalStreamingRun {
 public:
  // The run, or null when none can start (no recogniser, or the cloud provider).
  static std::shared_ptr<LocalStreamingRun> start(LocalStreamingRequest request);

  ~LocalStreamingRun();
  LocalStreamingRun(const LocalStreamingRun&) = delete;
  LocalStreamingRun& operator=(const LocalStreamingRun&) = delete;

  // The recogniser's result, once the audio has ended (finish()).
  QCoro::Task<SpeechRecognitionResult> task();
  // No more audio will come: unsubscribes from the capture and ends the relay. Once only.
  QCoro::Task<void> finish();
  // Cancels the recognition and the live polish session, then finish().
  QCoro::Task<void> cancel();

  bool isFinished() const { return finished_; }

 private:
  struct Outcome;
  LocalStreamingRun() = default;
  static QCoro::Task<void> observe(QCoro::Task<SpeechRecognitionResult> task,
                                   std::shared_ptr<Outcome> outcome);

  PcmRelay relay_;
  QList<QMetaObject::Connection> capture_;
  std::shared_ptr<LivePolishSession> polish_;
  CancellationToken token_;
  std::shared_ptr<Outcome> outcome_;
  bool finished_ = false;
};

}  // namespace orvane

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/src/ports/speech_recognition_result.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "core/src/voice/cloud_voice_availability.h"
#include "core/src/voice/cloud_voice_phase.h"
#include "core/src/voice/pcm_send_window.h"
#include "core/src/voice/voice_pcm_protocol.h"
#include "core/src/voice/voice_recognition_run.h"

class QWebSocket;

namespace orvane {

class ApiClient;
class AudioCaptureSession;
class Clock;

// What a cloud voice run is made of. Everything but `onPartialText` is required.
struct CloudVoiceRunRequest {
  ApiClient* client = nullptr;  // base address, application version, requests
  std::function<QCoro::Task<QString>()> deviceCredential;
  QStringList hotWords;
  // Told what the cloud offers once the capability list has been read.
  std::function<void(CloudVoiceAvailability)> onAvailability;
  std::function<void(const QString& text)> onPartialText;
  // Recognises the whole recorded file; used when the cloud takes recorded files only.
  std::function<QCoro::Task<SpeechRecognitionResult>(CancellationToken)> batchTranscriber;
  AudioCaptureSession* capture = nullptr;  // its PCM stream is what the run sends
  Scheduler* scheduler = nullptr;
  const Clock* clock = nullptr;  // the run's stopwatch
};

// One cloud recognition run of a dictation, started with the recording. It asks the service
// what it offers; when it streams, the capture's PCM goes out over a "voice-pcm-v1" WebSocket
// under acknowledgement flow control (audio before the service is ready is buffered), and the
// service's final text ends the run after `finish`. When the service takes recorded files
// only, the batch transcriber recognises the file after `finish`. The run never retries and
// ends exactly once: with a result, a CloudVoiceException, an ApiException passed through, the
// batch transcriber's failure, or OperationCancelledException. Every ending closes the socket,
// the timers and the capture subscription. Main thread only.
class CloudVoiceRun final : public VoiceRecognitionRun,
                            public std::enable_shared_from_this<CloudVoiceRun> {
 public:
  using Millis = std::chrono::milliseconds;
  static constexpr Millis kConnectTimeout{10'000};
  static constexpr Millis kAckTimeout{10'000};
  static constexpr Millis kFinalTimeout{30'000};
  static constexpr Millis kPingInterval{15'000};

  // Subscribes to the capture's PCM, arms the connect timer and starts connecting.
  static std::shared_ptr<CloudVoiceRun> start(CloudVoiceRunRequest request);
  ~CloudVoiceRun() override;
  CloudVoiceRun(const CloudVoiceRun&) = delete;
  CloudVoiceRun& operator=(const CloudVoiceRun&) = delete;

  QCoro::Task<SpeechRecognitionResult> task() override;
  QCoro::Task<void> finish() override;
  QCoro::Task<void> cancel() override;

  bool isCompleted() const { return completed_; }
  const QString& clientRequestId() const { return requestId_; }
  CloudVoicePhase phase() const { return phase_; }
  qint64 sentBytes() const { return window_.sentBytes(); }
  qint64 ackedBytes() const { return window_.ackedBytes(); }

 private:
  struct Outcome {
    AsyncLatch done;
    std::optional<SpeechRecognitionResult> result;
    std::exception_ptr error;
  };

  explicit CloudVoiceRun(CloudVoiceRunRequest request);

  static QCoro::Task<void> connect(std::shared_ptr<CloudVoiceRun> self);
  static QCoro::Task<void> runBatch(std::shared_ptr<CloudVoiceRun> self);
  QCoro::Task<void> connectSteps();
  void failConnect(std::exception_ptr error);
  void openSocket(const QUrl& url, const QString& credential);
  void subscribeToCapture();
  void unsubscribeFromCapture();

  void onAudio(const QByteArray& chunk);
  void onText(const QString& text);
  void onSocketError();
  void onSocketClosed();
  void handle(const voice_pcm::Ready& message);
  void handle(const voice_pcm::AudioAck& message);
  void handle(const voice_pcm::Partial& message);
  void handle(const voice_pcm::Final& message);
  void handle(const voice_pcm::Error& message);
  void handle(const voice_pcm::Unknown& message);
  void pump();
  bool send(const QByteArray& text);

  void succeed(SpeechRecognitionResult result);
  void fail(std::exception_ptr error);
  void failWith(const QString& reason, qint64 incomingBytes = 0,
                std::optional<int> statusCode = std::nullopt,
                std::optional<QString> code = std::nullopt);
  void complete();
  void close();

  qint64 bufferLimit() const;
  qint64 elapsedMs() const;
  QString diagnostic(const QString& reason, qint64 incomingBytes) const;
  // Runs `body` on the run while it is alive; for signal and timer callbacks.
  template <typename Body>
  auto weakly(Body body);

  CloudVoiceRunRequest request_;
  Logger log_{QStringLiteral("orvane.voice.stream")};
  std::chrono::microseconds startedAt_{0};
  QString requestId_;
  CloudVoicePhase phase_ = CloudVoicePhase::credential;
  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
  bool completed_ = false;
  CancellationToken token_;
  PcmSendWindow window_{voice_pcm::kFrameBytes, voice_pcm::kMaxUnacknowledgedBytes};
  qint64 backlogAtReady_ = 0;

  bool ready_ = false;
  bool stopped_ = false;
  bool finishCalled_ = false;
  bool finishSent_ = false;
  bool batchMode_ = false;
  bool batchStarted_ = false;
  bool firstResultLogged_ = false;
  std::optional<qint64> readyMs_;
  std::optional<qint64> lastAckMs_;
  std::optional<qint64> stopMs_;
  std::optional<int> closeCode_;
  bool closeFrameSeen_ = false;  // the service sent a close frame
  qint64 incomingBytes_ = 0;     // the size of the service message being handled

  // The WebSocket: opening (socketOpen_ false) until connected; a socket the run has let go
  // of is kept, closing, until the run goes.
  QWebSocket* socket_ = nullptr;
  bool socketOpen_ = false;
  AsyncLatch socketOpened_;
  QString openError_;
  std::vector<std::unique_ptr<QWebSocket, void (*)(QWebSocket*)>> retiredSockets_;

  TaskSlot connectTimer_;
  TaskSlot finalTimer_;
  TaskSlot ackTimer_;
  TaskSlot pingTimer_;
  QList<QMetaObject::Connection> captureConnections_;
};

}  // namespace orvane

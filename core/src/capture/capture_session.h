#pragma once

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_entry_controller.h"
#include "core/src/capture/capture_reference_time.h"
#include "core/src/capture/capture_resolver.h"
#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/quick_capture_session.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/ports/app_paths.h"
#include "core/src/ports/audio_capture.h"
#include "core/src/ports/speech_recognizer.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// How quick capture recognises speech, read from the settings when a capture starts.
struct CaptureRecognitionSettings {
  // Any engine but the cloud one.
  bool onDevice = false;
  // The processing mode is live polishing: on-device partial text is shown while recording.
  bool livePolish = false;
  bool operator==(const CaptureRecognitionSettings&) const = default;
};

// What a quick capture is built over. The optional parts (recogniser, cloud transcription,
// resolver, agent) are absent when the runtime has no such service.
struct CaptureSessionParts {
  AudioCapture& capture;
  AppPaths& paths;
  const Clock& clock;
  Scheduler& scheduler;
  CaptureEntryController& entries;
  std::function<CaptureRecognitionSettings()> recognitionSettings;
  SpeechRecognizer* recognizer = nullptr;
  // The cloud batch transcription of a file: answers the raw transcript.
  std::function<QCoro::Task<QString>(QString path, CancellationToken token, QStringList keyTerms)>
      cloudTranscribe;
  CaptureResolver* resolver = nullptr;
  // Hands an utterance to the agent as a question (id, transcript, capture time, language).
  std::function<QCoro::Task<void>(QString id, QString transcript, Instant time, QString language)>
      submitToAgent;
  QTimeZone zone = QTimeZone::systemTimeZone();
};

// One spoken memo from the quick-capture shortcut to a stored entry: records into a temporary
// WAV file (streaming to the on-device recogniser when that engine is chosen), stops by itself
// after 180 s, transcribes, decides with the phrase rules and the service's resolver, and
// stores a note, a to-do or a reminder; any other utterance goes to the agent as a question.
// The temporary recording is always deleted. A run generation makes every late continuation
// of an abandoned run harmless.
class CaptureSession final : public QuickCaptureSession {
 public:
  static constexpr Millis kTickPeriod{500};
  static constexpr Millis kMaximumDuration{180'000};
  static constexpr Millis kTranscriptionTimeout{45'000};
  static constexpr Duration kMinimumDuration{500'000};

  CaptureSession(RecordingHost& host, QuickCaptureHooks hooks, CaptureSessionParts parts);
  ~CaptureSession() override;

  bool isBusy() const override { return active_; }
  bool isRecording() const override { return recording_; }
  bool isPresenting() const override { return presented_; }

  QCoro::Task<void> start(RecordingStartFacts facts) override;
  QCoro::Task<void> stop() override;
  QCoro::Task<void> cancel() override;
  void dismissPresentation() override { presented_ = false; }
  void markPresenting() override { presented_ = true; }

  // The on-device stream's result while it is awaited (defined with the session's code).
  struct StreamOutcome;

 private:
  struct Run {
    CaptureRecognitionSettings recognition;
    QStringList keyTerms;
    QString captureId;
    QString path;
    Instant captureTime;
    QString language;
    CancellationToken token;
    std::shared_ptr<AudioCaptureSession> session;
    QList<QMetaObject::Connection> subscriptions;
    std::shared_ptr<StreamOutcome> stream;
  };

  QCoro::Task<void> startRun(RecordingStartFacts facts, quint64 generation);
  QCoro::Task<void> finish(std::shared_ptr<AudioCaptureSession> session, quint64 generation);
  QCoro::Task<QString> transcribe(std::shared_ptr<AudioCaptureSession> session, QString path);
  QCoro::Task<void> resolve(QString transcript, quint64 generation);
  QCoro::Task<void> cleanUp(std::shared_ptr<AudioCaptureSession> session, QString path,
                            quint64 generation);
  void discard();
  void failRun(const std::exception& failure);
  void clearRunData();
  void disconnectSubscriptions();
  void cancelTimers();
  bool isCurrent(quint64 generation) const { return generation == generation_; }
  CaptureReferenceTime reference() const;

  RecordingHost& host_;
  QuickCaptureHooks hooks_;
  CaptureSessionParts parts_;
  Logger log_{QStringLiteral("orvane.capture")};

  quint64 generation_ = 0;
  bool active_ = false;
  bool recording_ = false;
  bool stopping_ = false;
  bool presented_ = false;
  bool handedToAgent_ = false;
  Run run_;
  TaskSlot tick_;
  TaskSlot limit_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane

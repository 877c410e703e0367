#pragma once

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/diagnostics/voice_input_latency_diagnostics.h"
#include "core/src/diagnostics/voice_input_run_diagnostics_store.h"
#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/microphone_change_notice.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/orchestration/voice_input_session.h"
#include "core/src/ports/app_paths.h"
#include "core/src/ports/audio_capture.h"
#include "core/src/ports/audio_capture_stop_result.h"
#include "core/src/ports/speech_recognizer.h"
#include "core/src/ports/text_delivery.h"
#include "core/src/text/final_text_polish.h"
#include "core/src/text/text_optimization_client.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "core/src/voice/streaming_voice_input_polish_session.h"
#include "core/src/voice/voice_input_run_outcome.h"
#include "core/src/voice/voice_input_server_diagnostics.h"
#include "core/src/voice/voice_input_start_context.h"
#include "core/src/voice/voice_recognition_run.h"
#include "core/src/voice/voice_transcription_service.h"

namespace orvane {

class SettingsStore;

// The dictation choices read from the settings when a dictation starts.
struct VoiceInputChoices {
  VoiceInputASRProvider provider = VoiceInputASRProvider::server;
  VoiceInputProcessingMode processingMode = VoiceInputProcessingMode::livePolish;

  // The stored recogniser and processing mode (their defaults when missing or unknown).
  static VoiceInputChoices fromSettings(const SettingsStore& settings);
};

// What an on-device run is started with (the recognition layer builds it).
struct LocalRecognitionRequest {
  QStringList hotWords;
  std::function<void(const QString& preview)> onPreview;
  AudioCaptureSession* capture = nullptr;
  VoiceInputProcessingMode processingMode = VoiceInputProcessingMode::standard;
  VoiceInputASRProvider provider = VoiceInputASRProvider::localZEPHNative;
  SpeechRecognizer* recognizer = nullptr;
  TextOptimizationClient* streamingOptimizer = nullptr;
  const Clock* clock = nullptr;
};
// Null when no run could start.
using LocalRecognitionStarter =
    std::function<std::shared_ptr<VoiceRecognitionRun>(LocalRecognitionRequest)>;

struct VoiceInputSessionParts {
  AudioCapture& capture;
  AppPaths& paths;
  const Clock& clock;
  Scheduler& scheduler;
  TextOptimizationClient& finalOptimizer;
  TextDelivery& delivery;
  VoiceInputRunDiagnosticsStore& diagnostics;
  VoiceInputLatencyDiagnostics& latency;
  std::function<VoiceInputChoices()> choices;
  LocalRecognitionStarter startLocalStreaming;
  SubmitVoiceInputServerDiagnostics submitServerDiagnostics;
  // Absent when it is the final optimizer itself: live polish is then off.
  TextOptimizationClient* streamingOptimizer = nullptr;
  SpeechRecognizer* recognizer = nullptr;              // none without an on-device model
  VoiceTranscriptionService* transcription = nullptr;  // none without the cloud
};

// One dictation at a time, from the first press to pasted text: records a 16 kHz WAV file,
// recognises it (on-device or cloud stream while recording, or the cloud after the stop),
// polishes the text, saves it to the history before pasting it, and records diagnostics. A run
// generation decides which late results still count; a recording survives only when a record
// was saved for it.
class DefaultVoiceInputSession final : public VoiceInputSession {
 public:
  static constexpr Millis kRecognitionTimeout{30'000};
  static constexpr Millis kStopTail{350};
  static constexpr Millis kTickPeriod{500};
  // What the overlay says while a dictation records on after its cloud stream broke off.
  static constexpr auto kStreamLostNotice = "voiceCloudStreamLostStillRecording";
  // How long the capsule says that the machine ended the recording before what the run comes
  // to (its text pasted, a later failure: recognition, signed out) takes its place: as long as
  // a finished state shows.
  static constexpr Millis kLossReadTime{1800};
  // What the finish of a run whose recording the machine cut short says under its title.
  static constexpr auto kCutShortFinish = "recordingCutShortTextInserted";

  DefaultVoiceInputSession(RecordingHost& host, VoiceInputHooks hooks,
                           VoiceInputSessionParts parts);
  ~DefaultVoiceInputSession() override;

  bool isRunInProgress() const override { return completer_ != nullptr; }
  bool holdsCapture() const override { return captureSession_ != nullptr; }
  QCoro::Task<bool> start(RecordingStartFacts facts) override;
  void stop() override;
  QCoro::Task<void> cancel() override;
  QCoro::Task<void> keepForShutdown() override;
  QCoro::Task<void> runFinished() override;
  QCoro::Task<SpeechTextEnvelope> transcribeRecording(QString path,
                                                      RecordingStartFacts facts) override;

  // Starts with an explicit context (the facts are turned into one with the settings' choices).
  QCoro::Task<bool> startWith(VoiceInputStartContext context);
  QCoro::Task<TextDeliveryOutcome> deliverText(QString text);
  // The outcome of the run in progress once it has one; none when no run is pending.
  QCoro::Task<std::optional<VoiceInputRunOutcome>> runOutcome();
  // The outcome of the last finished run.
  std::optional<VoiceInputRunOutcome> lastOutcome() const { return lastOutcome_; }

 private:
  struct Completer {
    AsyncLatch done;
    std::optional<VoiceInputRunOutcome> outcome;
  };
  struct Timings;
  // The recording of the run being processed, until the run saves it (a record, or a failed
  // dictation) or lets it go.
  struct UnsavedRecording {
    quint64 generation = 0;
    QString path;
    double seconds = 0;
  };

  // The context of a dictation started now with these facts (the settings' current choices).
  VoiceInputStartContext contextFor(const RecordingStartFacts& facts) const;
  void applyContext(TextOptimizationClient& optimizer, const VoiceInputStartContext& context);
  // The final polish of one run's text, with that run's context.
  QCoro::Task<FinalTextPolishOutcome> polishWith(VoiceInputStartContext context,
                                                 SpeechTextEnvelope recognised);
  // Recognises a whole recording: the cloud's batch upload or the on-device recogniser.
  QCoro::Task<SpeechTextEnvelope> recogniseFile(QString path, VoiceInputStartContext context,
                                                CancellationToken token);
  void startCloudStream(AudioCaptureSession& capture, const QString& path,
                        const VoiceInputStartContext& context);
  QCoro::Task<void> finishStopping();
  QCoro::Task<void> process(quint64 generation, AudioCaptureStopResult result,
                            std::shared_ptr<VoiceRecognitionRun> run);
  // Saves the polished text, records the run's diagnostics and pastes the text unless the run
  // was cancelled meanwhile.
  QCoro::Task<VoiceInputRunOutcome> saveAndDeliver(
      quint64 generation, VoiceInputStartContext context, FinalTextPolishOutcome polished,
      AudioCaptureStopResult result, double audioSeconds,
      std::optional<ASRLatencyBreakdown> breakdown, Timings& t, bool& saved);
  QCoro::Task<SpeechTextEnvelope> runAsr(std::shared_ptr<VoiceRecognitionRun> run,
                                         AudioCaptureStopResult result,
                                         VoiceInputStartContext context, CancellationToken token);
  QCoro::Task<SpeechTextEnvelope> recognise(std::shared_ptr<VoiceRecognitionRun> run,
                                            AudioCaptureStopResult result,
                                            VoiceInputStartContext context,
                                            CancellationToken token);
  QCoro::Task<void> persistRunDiagnostics(const VoiceInputStartContext& context,
                                          const QString& optimized, const QString& raw,
                                          bool succeeded, double audioSeconds,
                                          std::optional<QString> errorMessage, bool fallbackUsed,
                                          std::optional<QString> fallbackReason,
                                          const Timings* timings,
                                          std::optional<ASRLatencyBreakdown> breakdown);
  QCoro::Task<void> completeWithoutSpeech(VoiceInputStartContext context, double audioSeconds,
                                          SpeechTextEnvelope envelope);
  void dismissSilently(double audioSeconds, const QString& reason);
  QCoro::Task<void> discardRecording(QString path);
  // Stores the recording of a run whose recognition failed as a failed dictation; false when
  // it could not be stored (the recording then goes as any other).
  QCoro::Task<bool> keepFailedDictation(QString path, double audioSeconds,
                                        LocalizedMessage failure);
  // Stops a recording in progress for quit and keeps it (too short or empty: discarded).
  QCoro::Task<void> keepRecordingForShutdown();
  // Stores a recording that quit interrupted as a dictation to transcribe again; a failure to
  // store it leaves the file for the next start.
  QCoro::Task<void> keepInterrupted(QString path, double audioSeconds);
  QCoro::Task<void> abandonAfterCancel(std::shared_ptr<AudioCaptureSession> capture,
                                       std::shared_ptr<VoiceRecognitionRun> run);
  QCoro::Task<void> recoverFromTerminalFailure(LocalizedMessage message);
  QCoro::Task<void> cancelRun(std::shared_ptr<VoiceRecognitionRun> run);
  void cancelStreaming();
  void disconnectLevel();
  // The capture ended by itself (the device went away, the file could not be written): the
  // recording ends now and goes on to recognition with what it holds.
  void endRecordingAfterLoss(const AudioDeviceEvent& event);
  // The capture goes on from another microphone: the capsule says which for a while.
  void followMicrophone(const QString& microphone);
  // What the person is told about the loss of run's capture, if it had one.
  std::optional<LocalizedMessage> lossNotice(bool kept) const;
  // Shows what the run came to (`next`; OverlayHidden hides the capsule): once the loss of its
  // capture, if one was said, stood on the capsule for kLossReadTime, or at once when it has or
  // the capsule moved on meanwhile. The loss counts as said from then on.
  void showAfterLoss(OverlayState next);
  // Stops streaming, cancels and forgets the capture and shows the recorder idle; false when the
  // session was destroyed while the capture was cancelled.
  QCoro::Task<bool> dropCapture(QString cancelFailureLog);
  // Completes `which` once, when it is still the session's pending run.
  void complete(std::shared_ptr<Completer> which, VoiceInputRunOutcome outcome);
  void submit(VoiceInputServerDiagnostics diagnostics);
  bool isCurrent(quint64 generation) const { return generation == generation_; }

  RecordingHost& host_;
  VoiceInputHooks hooks_;
  VoiceInputSessionParts parts_;
  Logger log_{QStringLiteral("orvane.voice")};

  TaskSlot stopSlot_;
  TaskSlot tickSlot_;
  std::shared_ptr<AudioCaptureSession> captureSession_;
  QString recordingPath_;
  QList<QMetaObject::Connection> levelConnections_;
  std::shared_ptr<VoiceRecognitionRun> run_;
  std::unique_ptr<StreamingVoiceInputPolishSession> livePolish_;
  std::optional<CancellationToken> processingToken_;
  std::optional<VoiceInputStartContext> startContext_;
  std::chrono::microseconds captureStartedAt_{0};
  quint64 generation_ = 0;
  std::optional<quint64> processingGeneration_;
  // The run whose record is being saved or delivered: a cancel leaves its outcome to the run,
  // which knows whether the text went out.
  std::optional<quint64> recordGeneration_;
  std::optional<UnsavedRecording> unsaved_;
  // The processing run whose recording quit took over: that run neither keeps nor discards it.
  std::optional<quint64> takenByQuit_;
  // What ended the recording of the run being stopped, when the capture ended by itself.
  std::optional<AudioDeviceEvent> captureLoss_;
  // What the person was told when the capture of the run ended by itself, and when: a later
  // failure of the run is said after it, not in its place.
  std::optional<LocalizedMessage> lossSaid_;
  std::chrono::microseconds lossSaidAt_{0};
  // What the run came to (its finish, a failure), waiting until the loss was read.
  TaskSlot afterLossSlot_;
  // What the capsule's line says while the dictation records (its cloud stream broke off).
  std::optional<LocalizedMessage> listeningNotice_;
  MicrophoneChangeNotice microphoneNotice_{host_, parts_.scheduler};
  std::shared_ptr<Completer> completer_;
  std::optional<VoiceInputRunOutcome> lastOutcome_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane

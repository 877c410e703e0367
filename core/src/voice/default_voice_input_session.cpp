/*
 * Takes one dictation from the permission check to the pasted text, and also transcribes existing
 * recordings again. startWith opens the capture and, where the provider can stream, a recognition
 * run fed by it; process later carries the stopped recording through recognise, polishWith and
 * saveAndDeliver, then discards audio that no record owns. Since most steps are coroutine waits,
 * code resuming from one checks the weak copy of alive_ for a destroyed session and a generation
 * number for a cancelled or replaced run. A Completer shared with waiters marks the end of a run,
 * and while one is pending a new start is refused.
 */
#include "core/src/voice/default_voice_input_session.h"

#include "core/src/voice/default_voice_input_session_support.h"

#include "core/src/api/api_localized_exception.h"
#include "core/src/audio/audio_discard_reason.h"
#include "core/src/audio/audio_duration_policy.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/diagnostics/voice_input_latency_report.h"
#include "core/src/history/history_record.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/microphone_block.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/orchestration/scene_selection.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/text/final_text_polish.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/detach.h"
#include "core/src/util/orvane_exception.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/with_timeout.h"
#include "core/src/voice/failed_dictation.h"
#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_operation_timeout.h"
#include "core/src/voice/voice_input_processing_mode.h"
#include "core/src/voice/voice_input_texts.h"

namespace orvane {

using voice_session::errorText;
using voice_session::isCancellation;
using voice_session::kMode;
using voice_session::seconds;

// Clock readings of one run: t0 and t1 before recognition, t2 after it, t3 once the draft is
// ready, t4 after polishing, t5 after the record is stored. Readings of 0, 0, 1.2, 1.3, 2.1 and
// 2.2 seconds give 1.2 for recognition, 0.1 for the draft, 0.8 for polishing, 0.1 for saving and
// 2.2 in total. process fills t0 to t3 and saveAndDeliver the rest, so converting earlier would
// yield negative spans.
struct DefaultVoiceInputSession::Timings {
  std::chrono::microseconds t0{0}, t1{0}, t2{0}, t3{0}, t4{0}, t5{0};
  VoiceInputLatencyTimings inSeconds() const {
    VoiceInputLatencyTimings out;
    out.totalBeforePaste = seconds(t5 - t0);
    out.asrCall = seconds(t2 - t1);
    out.draftAfterASR = seconds(t3 - t2);
    out.llmOptimize = seconds(t4 - t3);
    out.postProcessing = 0.0;
    out.historySave = seconds(t5 - t4);
    return out;
  }
};

DefaultVoiceInputSession::DefaultVoiceInputSession(RecordingHost& host, VoiceInputHooks hooks,
                                                   VoiceInputSessionParts parts)
    : host_(host), hooks_(std::move(hooks)), parts_(std::move(parts)) {
  // One optimizer cannot polish the preview and the final text at once: its context and
  // requests would be mixed up between the two.
  if (parts_.streamingOptimizer == &parts_.finalOptimizer) {
    // With a null pointer here startCloudStream creates no live polish session and a local run is
    // handed no streaming optimizer, so the final optimizer serves the final text alone.
    parts_.streamingOptimizer = nullptr;
    log_.severe(QStringLiteral(
        "streamingOptimizer is the same instance as the final optimizer; live polish is "
        "disabled for this session"));
  }
}

// The timer callbacks and capture connections hold a plain `this`, so they have to be stopped
// before the members go. Coroutines still waiting are not stopped here; they notice the end
// through their weak copy of alive_.
DefaultVoiceInputSession::~DefaultVoiceInputSession() {
  stopSlot_.cancel();
  tickSlot_.cancel();
  afterLossSlot_.cancel();
  microphoneNotice_.cancel();
  disconnectLevel();
  if (livePolish_)
    livePolish_->cancel();
}

// Drops the level and device-event connections of a capture. Clearing the list as well lets the
// next start append its own connections without keeping stale ones.
void DefaultVoiceInputSession::disconnectLevel() {
  for (const QMetaObject::Connection& connection : levelConnections_)
    QObject::disconnect(connection);
  levelConnections_.clear();
}

void DefaultVoiceInputSession::complete(std::shared_ptr<Completer> which,
                                        VoiceInputRunOutcome outcome) {
  // A run that was cancelled may reach its end after another one has started. Comparing with the
  // current completer makes that late call do nothing, and so does a second completion of the same
  // run, because the first one cleared the member.
  if (!which || which != completer_)
    return;
  // The member is cleared and the outcome written before the latch is set, so a woken waiter finds
  // the outcome in place and can start a new run at once.
  completer_.reset();
  lastOutcome_ = outcome;
  which->outcome = outcome;
  which->done.set();
}

VoiceInputChoices VoiceInputChoices::fromSettings(const SettingsStore& settings) {
  VoiceInputChoices choices;
  choices.provider = currentAsrProvider(settings);
  choices.processingMode = currentProcessingMode(settings);
  return choices;
}

void DefaultVoiceInputSession::submit(VoiceInputServerDiagnostics diagnostics) {
  if (parts_.submitServerDiagnostics)
    parts_.submitServerDiagnostics(std::move(diagnostics));
}

QCoro::Task<void> DefaultVoiceInputSession::runFinished() {
  // The local copy keeps the completer alive while waiting, since complete() drops the session's
  // own reference before it wakes anyone.
  const std::shared_ptr<Completer> completer = completer_;
  if (!completer)
    co_return;
  const AsyncLatch done = completer->done;
  co_await done.wait();
}

QCoro::Task<std::optional<VoiceInputRunOutcome>> DefaultVoiceInputSession::runOutcome() {
  const std::shared_ptr<Completer> completer = completer_;
  // Without a pending run there is nothing to wait for and the answer is empty; the outcome of the
  // previous run is not returned in its place.
  if (!completer)
    co_return std::nullopt;
  const AsyncLatch done = completer->done;
  co_await done.wait();
  // Read from the held completer, not from the session, which may be gone or busy with another run
  // by now.
  co_return std::optional<VoiceInputRunOutcome>(completer->outcome);
}

void DefaultVoiceInputSession::applyContext(TextOptimizationClient& optimizer,
                                            const VoiceInputStartContext& context) {
  optimizer.applyScene(context.scene.asContext());
  optimizer.applyPolishLevel(context.polishLevel);
  optimizer.applyProtectedTerms(context.protectedTerms);
}

VoiceInputStartContext DefaultVoiceInputSession::contextFor(
    const RecordingStartFacts& facts) const {
  // Without a choices callback the default-constructed choices apply. Provider and processing mode
  // come from there, while scene, polish level and terms come from the facts, so the context is a
  // snapshot that later settings changes do not alter.
  const VoiceInputChoices choices = parts_.choices ? parts_.choices() : VoiceInputChoices{};
  VoiceInputStartContext context;
  context.scene = facts.scenes.isSet() ? facts.scenes->resolvedVoiceInputScene()
                                       : SceneCatalog::scene(QStringLiteral("writing"));
  context.polishLevel = facts.polishLevel;
  context.processingMode = choices.processingMode;
  context.recognition.provider = choices.provider;
  context.recognition.hotWords = facts.keyTerms;
  context.protectedTerms = facts.protectedTerms;
  return context;
}

QCoro::Task<bool> DefaultVoiceInputSession::start(RecordingStartFacts facts) {
  co_return co_await startWith(contextFor(facts));
}

// Recognises and polishes an existing file without touching the recorder state, the completer or
// the generation, so it does not count as a run. A timeout cancels the token, to stop the
// recognition left behind, and surfaces as a VoiceInputOperationTimeout. Unusable text is returned
// unpolished.
QCoro::Task<SpeechTextEnvelope> DefaultVoiceInputSession::transcribeRecording(
    QString path, RecordingStartFacts facts) {
  const std::weak_ptr<const bool> alive = alive_;
  const VoiceInputStartContext context = contextFor(facts);
  const CancellationToken token;
  SpeechTextEnvelope recognised;
  try {
    QCoro::Task<SpeechTextEnvelope> asr = recogniseFile(path, context, token);
    recognised = co_await withTimeout(parts_.scheduler, std::move(asr), kRecognitionTimeout);
  } catch (const TimeoutException&) {
    token.cancel();
    throw VoiceInputOperationTimeout(QStringLiteral("uiVoiceInputTranscription"));
  }
  // The session check has to come first: polishWith uses members, which no longer exist once the
  // weak pointer has expired.
  if (alive.expired() || !recognised.hasUsableText())
    co_return recognised;
  const FinalTextPolishOutcome polished = co_await polishWith(context, recognised);
  co_return polished.envelope;
}

QCoro::Task<FinalTextPolishOutcome> DefaultVoiceInputSession::polishWith(
    VoiceInputStartContext context, SpeechTextEnvelope recognised) {
  // The final optimizer is shared by every run (a dictation and the retries of failed ones) and
  // the coordinator re-aims it when the scene changes. A call takes the context in force when
  // it is made, so this run's own context is applied right before it, with no wait between.
  applyContext(parts_.finalOptimizer, context);
  co_return co_await polishFinalText(parts_.finalOptimizer, parts_.scheduler,
                                     std::move(recognised));
}

QCoro::Task<SpeechTextEnvelope> DefaultVoiceInputSession::recogniseFile(
    QString path, VoiceInputStartContext context, CancellationToken token) {
  // The provider in the context decides alone. A missing cloud service or local recognizer throws
  // instead of falling back to the other, so audio meant for local recognition is not uploaded.
  if (context.recognition.provider == VoiceInputASRProvider::server) {
    if (!parts_.transcription)
      throw ApiLocalizedException(QStringLiteral("errorNoRecognition"),
                                  QStringLiteral("no ASR provider is available for voice input"));
    co_return co_await parts_.transcription->transcribeVoiceInput(path, token,
                                                                  context.recognition.hotWords);
  }
  if (!parts_.recognizer)
    throw SpeechRecognitionException(
        SpeechRecognitionFailure::modelMissing,
        QStringLiteral("Local speech recognition is unavailable. Restore the local model or "
                       "choose cloud recognition."));
  const SpeechRecognitionResult result =
      co_await parts_.recognizer->transcribeFile(path, token, context.recognition.hotWords);
  co_return envelopeOfRecognition(result);
}

QCoro::Task<bool> DefaultVoiceInputSession::startWith(VoiceInputStartContext context) {
  const RecorderState recorder = host_.state()->recorderState;
  // Refuses while a recording or its processing is on, and also while a completer is pending,
  // since a run can still be cleaning up after the recorder state went back to idle.
  if (host_.isShuttingDown() || std::holds_alternative<RecorderRecording>(recorder) ||
      std::holds_alternative<RecorderProcessing>(recorder) || completer_)
    co_return false;
  // The cast tells whether the cloud service can stream. It yields null both for no service and
  // for one that takes files only; the result steers the processing mode, the PCM stream and the
  // start of a cloud run below.
  auto* streaming = dynamic_cast<StreamingVoiceTranscriptionService*>(parts_.transcription);
  context = context.withProcessingMode(resolveProcessingMode(
      context.scene.id == QStringLiteral("terminal"), context.polishLevel,
      context.recognition.provider, context.processingMode, streaming != nullptr));
  // Stored as well as kept locally, because the context can change during the run: onAvailability
  // may lower its processing mode, and process reads it again after recognition.
  startContext_ = context;
  applyContext(parts_.finalOptimizer, context);
  if (parts_.streamingOptimizer)
    applyContext(*parts_.streamingOptimizer, context);
  // A breakdown nobody took (a quick capture's) must not be reported as this run's.
  parts_.latency.consumeASRBreakdown();

  // Taken before the first wait: a cancel or a shutdown meanwhile ends this start.
  const quint64 generation = generation_;
  const std::weak_ptr<const bool> alive = alive_;
  const auto abandoned = [&] {
    return alive.expired() || !isCurrent(generation) || host_.isShuttingDown();
  };
  co_await host_.refreshPermissions();
  if (abandoned()) {
    // When the generation has moved on, the stored context may belong to whatever replaced this
    // start, so it is left alone.
    if (!alive.expired() && isCurrent(generation))
      startContext_.reset();  // a quit: the context of this start goes with it
    co_return false;
  }
  // A blocked microphone ends the start before a completer exists, so no waiter is left hanging
  // and the next attempt is not refused.
  if (const std::optional<MicrophoneBlock> block = microphoneBlock(host_.permissionState())) {
    host_.setErrorMessage(block->error);
    host_.setRecorderState(RecorderFailed{block->error});
    host_.showOverlay(OverlayFailed{block->capsule});
    startContext_.reset();
    co_return false;
  }
  host_.setErrorMessage(std::nullopt);
  host_.setElapsed(Duration::zero());
  captureLoss_.reset();
  lossSaid_.reset();
  listeningNotice_.reset();
  // The capsule is this run's now: what an earlier run still had to say goes.
  afterLossSlot_.cancel();
  microphoneNotice_.cancel();
  // Created before the capture is opened, so that a second start during that wait is refused. The
  // local copy identifies this run after the wait, when the member may have been cleared or
  // replaced.
  completer_ = std::make_shared<Completer>();
  const std::shared_ptr<Completer> completer = completer_;

  // The message is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and the recovery below has to wait.
  std::optional<LocalizedMessage> failure;
  try {
    const VoiceInputASRProvider provider = context.recognition.provider;
    const bool cloud = provider == VoiceInputASRProvider::server;
    if (!cloud && !parts_.recognizer)
      throw SpeechRecognitionException(
          SpeechRecognitionFailure::modelMissing,
          QStringLiteral("Local speech recognition is unavailable. Restore the local model or "
                         "choose cloud recognition."));
    // Local recognition works from the live PCM, so it asks for the stream in any case. The cloud
    // needs it with a streaming service; otherwise the finished file is uploaded after the stop.
    const bool streamPcm = !cloud || streaming != nullptr;
    const QString folder = parts_.paths.recordingsDir();
    createPrivateDirectories(folder);
    const QString path = AudioRecordingFiles::pathFor(folder, AudioFileFormat::wavPcm16Mono16k,
                                                      kMode, parts_.clock.now());
    std::shared_ptr<AudioCaptureSession> capture =
        co_await parts_.capture.start(AudioFileFormat::wavPcm16Mono16k, kMode, path, streamPcm);
    if (alive.expired())
      co_return false;
    // The microphone may have opened after the run was given up. The capture is then cancelled in
    // the background and none of the session's fields are set, so the recording does not become
    // visible.
    if (abandoned() || completer_ != completer) {
      detach(capture->cancel(), log_, QStringLiteral("capture cancel after voice-input cancel"));
      // A cancel completed the run already; a shutdown did not.
      complete(completer, VoiceInputRunOutcome::cancelled);
      co_return false;
    }
    captureSession_ = capture;
    recordingPath_ = path;
    captureStartedAt_ = capture->startedAt();
    // The connection is kept for disconnectLevel, as the callback has no check of its own against
    // a later run or a destroyed session.
    levelConnections_ << QObject::connect(capture.get(), &AudioCaptureSession::levelChanged,
                                          [this](double level) { host_.setInputLevel(level); });
    levelConnections_ << QObject::connect(
        capture.get(), &AudioCaptureSession::deviceEvent,
        [this, generation](const AudioDeviceEvent& event) {
          if (!isCurrent(generation))
            return;
          // A fatal event ends the recording and is tested first, so a fatal source change is not
          // treated as a mere switch of microphone.
          if (event.fatal)
            endRecordingAfterLoss(event);
          else if (event.kind == AudioDeviceEventKind::sourceChanged)
            followMicrophone(event.source);
        });
    if (!cloud) {
      LocalRecognitionRequest request;
      request.hotWords = context.recognition.hotWords;
      // Previews can arrive after a cancel, so the generation captured at the start keeps old text
      // out of a newer run's overlay.
      request.onPreview = [this, generation](const QString& preview) {
        if (isCurrent(generation))
          host_.setLivePreviewText(preview);
      };
      request.capture = capture.get();
      request.processingMode = context.processingMode;
      request.provider = provider;
      request.recognizer = parts_.recognizer;
      request.streamingOptimizer = parts_.streamingOptimizer;
      request.clock = &parts_.clock;
      // If no run is assigned, the recording still goes on; a null run then makes runAsr fail for
      // the local provider.
      if (parts_.startLocalStreaming)
        run_ = parts_.startLocalStreaming(std::move(request));
    } else if (streaming) {
      startCloudStream(*capture, path, context);
    }
    host_.setActiveRecordingMode(kMode);
    host_.setRecorderState(RecorderRecording{kMode});
    host_.setElapsed(Duration::zero());
    // Elapsed time is the clock minus the capture's start, not a count of ticks, so late ticks add
    // no drift: a capture begun at 100.0 seconds shows 3.5 at 103.5 even if a tick was missed.
    tickSlot_.arm(parts_.scheduler.periodic(kTickPeriod, [this, generation] {
      if (isCurrent(generation) && captureSession_)
        host_.setElapsed(parts_.clock.monotonic() - captureStartedAt_);
    }));
    host_.showOverlay(OverlayListening{kMode});
    co_return true;
  } catch (const std::exception& error) {
    failure = describeVoiceInputError(error);
    log_.warning(QStringLiteral("Lumeth VoiceInput start failed: ") + errorText(error));
  }
  if (alive.expired())
    co_return false;
  // Recovery comes before completion, so whoever waits for the run does not wake in the middle of
  // the failure handling. The session can end during the wait, hence the second check.
  co_await recoverFromTerminalFailure(*failure);
  if (!alive.expired())
    complete(completer, VoiceInputRunOutcome::failed);
  co_return false;
}

void DefaultVoiceInputSession::startCloudStream(AudioCaptureSession& capture, const QString& path,
                                                const VoiceInputStartContext& context) {
  auto* streaming = dynamic_cast<StreamingVoiceTranscriptionService*>(parts_.transcription);
  const quint64 generation = generation_;
  // Kept for comparison and not dereferenced, so it does no harm if the capture is destroyed
  // before a late callback.
  const AudioCaptureSession* identity = &capture;
  const std::weak_ptr<const bool> alive = alive_;
  // The alive check stands first because the other two read members. A callback is accepted while
  // the session lives, the generation is unchanged and this same capture is still the session's.
  auto current = [this, alive, generation, identity] {
    return !alive.expired() && isCurrent(generation) && captureSession_.get() == identity;
  };
  StreamingVoiceTranscriptionService::PartialTextCallback onPartial;
  // In other modes, or without a second optimizer, onPartial stays empty, which the run accepts as
  // the one optional callback.
  if (context.processingMode == VoiceInputProcessingMode::livePolish && parts_.streamingOptimizer) {
    livePolish_ = std::make_unique<StreamingVoiceInputPolishSession>(
        *parts_.streamingOptimizer, parts_.clock,
        [this, current](const QString&, const QString& preview) {
          if (current())
            host_.setLivePreviewText(preview);
        });
    onPartial = [this, current](const QString& text) {
      if (current() && livePolish_)
        livePolish_->consumePartial(text);
    };
  }
  const std::shared_ptr<Completer> completer = completer_;
  auto onAvailability = [this, alive, completer](CloudVoiceAvailability availability) {
    // Compares the completer and not the capture, so the answer counts for as long as this run is
    // pending.
    if (alive.expired() || completer_ != completer)
      return;
    host_.setCloudVoiceAvailability(availability);
    // Without streaming there are no partial texts to polish, so live polish is dropped and the
    // stored context falls back to the standard mode. process picks that up when it reads the
    // context again, and the diagnostics then name the mode really used.
    if (availability != CloudVoiceAvailability::streaming) {
      if (livePolish_)
        livePolish_->cancel();
      livePolish_.reset();
      if (startContext_)
        startContext_ = startContext_->withProcessingMode(VoiceInputProcessingMode::standard);
    }
  };
  run_ = streaming->startVoiceInputStream(capture, path, context.recognition.hotWords,
                                          std::move(onAvailability), std::move(onPartial));
  // A stream failing while the user still speaks is shown at once, in the overlay too: the
  // recording goes on and is kept when it stops, as every dictation whose recognition failed.
  auto watch = [](DefaultVoiceInputSession* self, std::shared_ptr<VoiceRecognitionRun> run,
                  std::function<bool()> stillCurrent) -> QCoro::Task<void> {
    // The lambda captures nothing and takes what it needs as parameters: those are copied into the
    // coroutine frame, whereas captures would die with the local `watch` when startCloudStream
    // returns, long before the run ends.
    try {
      co_await run->task();
    } catch (const std::exception& error) {
      // The order matters: stillCurrent confirms that the session is alive before anything is
      // reached through `self`. A cancelled run ends without a message.
      if (isCancellation(error) || !stillCurrent())
        co_return;
      if (self->livePolish_)
        self->livePolish_->cancel();
      self->livePolish_.reset();
      self->host_.setErrorMessage(
          LocalizedMessage::keyed(QStringLiteral("errorCloudRecognitionFailed")));
      self->host_.setLivePreviewText(QString());
      self->listeningNotice_ = LocalizedMessage::keyed(QString::fromLatin1(kStreamLostNotice));
      // After the stop tap the overlay already says that the recording is being processed.
      if (self->host_.activeRecordingMode() == kMode)
        self->host_.showOverlay(OverlayListening{kMode, self->listeningNotice_});
    }
  };
  // Detached so that the recording can begin at once. process awaits the same run again through
  // runAsr, and that second wait is what turns the failure into the run's outcome.
  detach(watch(this, run_, current), log_, QStringLiteral("cloud run watch failed"));
}

QCoro::Task<SpeechTextEnvelope> DefaultVoiceInputSession::runAsr(
    std::shared_ptr<VoiceRecognitionRun> run, AudioCaptureStopResult result,
    VoiceInputStartContext context, CancellationToken token) {
  token.throwIfCancelled();
  if (run) {
    // The subscription has to outlive the wait below, which is why it is a named local. It passes
    // a cancel or a timeout on to the run, detached because a callback cannot wait.
    const CancellationToken::Subscription subscription = token.onCancelled(
        [this, run] { detach(run->cancel(), log_, QStringLiteral("recognition cancel failed")); });
    const SpeechRecognitionResult recognised = co_await run->task();
    co_return envelopeOfRecognition(recognised);
  }
  // Reached without a run, that is with a cloud service that does not stream: the whole recorded
  // file is sent now.
  if (context.recognition.provider == VoiceInputASRProvider::server) {
    if (!parts_.transcription)
      throw ApiLocalizedException(QStringLiteral("errorNoRecognition"),
                                  QStringLiteral("no ASR provider is available for voice input"));
    co_return co_await parts_.transcription->transcribeVoiceInput(result.path, token,
                                                                  context.recognition.hotWords);
  }
  // A local dictation without a run ends in an error here, not in an upload, so the choice of
  // local recognition holds even when it could not start.
  throw SpeechRecognitionException(
      SpeechRecognitionFailure::unknown,
      QStringLiteral("Local recognition did not start; audio will not be uploaded."));
}

QCoro::Task<SpeechTextEnvelope> DefaultVoiceInputSession::recognise(
    std::shared_ptr<VoiceRecognitionRun> run, AudioCaptureStopResult result,
    VoiceInputStartContext context, CancellationToken token) {
  try {
    QCoro::Task<SpeechTextEnvelope> asr = runAsr(run, result, context, token);
    co_return co_await withTimeout(parts_.scheduler, std::move(asr), kRecognitionTimeout);
  } catch (const TimeoutException&) {
    // The timeout gives up the wait but not the work. Cancelling the token reaches the run through
    // the subscription made in runAsr.
    token.cancel();
  }
  throw VoiceInputOperationTimeout(QStringLiteral("uiVoiceInputTranscription"));
}

// Takes a stopped recording to its end. The first part settles the outcome; the part after the
// handler is shared by success, failure and cancel, and settles who owns the audio, clears this
// run's marks and completes its waiters last. `saved` and `recognised` record how far the run came
// and decide what a failure keeps.
QCoro::Task<void> DefaultVoiceInputSession::process(quint64 generation,
                                                    AudioCaptureStopResult result,
                                                    std::shared_ptr<VoiceRecognitionRun> run) {
  const std::weak_ptr<const bool> alive = alive_;
  // A cancelled run's late end must not complete the outcome of a run started after it.
  const std::shared_ptr<Completer> ownCompleter = completer_;
  VoiceInputStartContext context = startContext_.value_or(VoiceInputStartContext::fallback());
  const double audioSeconds = seconds(result.duration);
  Timings t;
  t.t0 = parts_.clock.monotonic();
  const CancellationToken token;
  // Copies of the token share one cancelled state, so cancelling through the member reaches the
  // recognition started below.
  processingToken_ = token;
  bool saved = false;
  bool recognised = false;
  SpeechTextEnvelope recognisedEnvelope;
  std::optional<VoiceInputRunOutcome> outcome;
  // Filled in the handler and used after it, where waiting is allowed again.
  std::optional<LocalizedMessage> failureMessage;
  QString failureText;
  // True while neither a cancel nor a newer run has taken the processing mark. It is checked after
  // long waits, because a cancel may clear the mark without making the awaited call throw.
  auto stillProcessing = [&] { return !alive.expired() && processingGeneration_ == generation; };
  // The run decides about its recording itself from here on (a record, or no speech in it).
  auto keepsItsRecording = [&] {
    if (unsaved_ && unsaved_->generation == generation)
      unsaved_.reset();
  };
  try {
    t.t1 = parts_.clock.monotonic();
    recognisedEnvelope = co_await recognise(run, result, context, token);
    if (alive.expired())
      co_return;
    // Read again because the cloud's availability may have changed the processing mode during
    // recognition; the earlier copy serves if the stored context is gone.
    context = startContext_.value_or(context);
    if (!stillProcessing()) {
      outcome = VoiceInputRunOutcome::cancelled;
    } else {
      t.t2 = parts_.clock.monotonic();
      recognised = true;
      cancelStreaming();
      co_await cancelRun(run);
      // Taken before the speech check, so that a run without words does not leave its breakdown
      // for the next one.
      const std::optional<ASRLatencyBreakdown> breakdown = parts_.latency.consumeASRBreakdown();
      if (!recognisedEnvelope.hasUsableText()) {
        keepsItsRecording();
        co_await completeWithoutSpeech(context, audioSeconds, recognisedEnvelope);
        outcome = VoiceInputRunOutcome::noSpeech;
      } else {
        // A recording the machine cut short keeps saying so while its text is polished.
        if (!lossSaid_)
          host_.showOverlay(OverlayDraft{voiceInputDraftText(recognisedEnvelope), kMode});
        t.t3 = parts_.clock.monotonic();
        const FinalTextPolishOutcome polished = co_await polishWith(context, recognisedEnvelope);
        if (alive.expired())
          co_return;
        if (!stillProcessing()) {
          outcome = VoiceInputRunOutcome::cancelled;
        } else {
          // `t` and `saved` are passed by reference into this frame. If delivery throws after the
          // record is stored, `saved` is already true and the audio is kept.
          outcome = co_await saveAndDeliver(generation, context, polished, result, audioSeconds,
                                            breakdown, t, saved);
          if (alive.expired())
            co_return;
        }
      }
    }
  } catch (const std::exception& error) {
    if (alive.expired())
      co_return;
    // A SpeechRecognitionException that counts as a cancellation is kept out of this branch: it
    // comes from the recogniser, not the user, and is reported as a failure while the run is still
    // current.
    if (isCancellation(error) && !dynamic_cast<const SpeechRecognitionException*>(&error)) {
      // A cancellation that surfaces after a new start belongs to this run only.
      if (processingGeneration_ == generation) {
        startContext_.reset();
        if (std::holds_alternative<RecorderProcessing>(host_.state()->recorderState))
          host_.setRecorderState(RecorderIdle{});
      }
      outcome = VoiceInputRunOutcome::cancelled;
    } else if (!stillProcessing() && !saved) {
      outcome = VoiceInputRunOutcome::cancelled;  // a late failure of an abandoned run
    } else {
      log_.severe(QStringLiteral("Lumeth ProcessingFailure mode=singleSpeaker, error=") +
                  errorText(error));
      failureMessage = describeVoiceInputError(error);
      if (!recognised)
        recognisedEnvelope = SpeechTextEnvelope{};
      VoiceInputServerDiagnostics failed;
      failed.event = QStringLiteral("provider_latency");
      // The stage and the error code tell the same story: 1 with asr_failed when recognition
      // itself failed, 2 with post_asr_failed when text was there and a later step broke.
      failed.metrics = {{QStringLiteral("processing_stage"), recognised ? 2 : 1},
                        {QStringLiteral("asr_backend"), context.asrBackendCode()},
                        {QStringLiteral("audio_seconds"), audioSeconds}};
      failed.errorCode =
          recognised ? QStringLiteral("post_asr_failed") : QStringLiteral("asr_failed");
      outcome = VoiceInputRunOutcome::failed;
      failureText = errorText(error);
      submit(std::move(failed));
      startContext_.reset();
    }
  }
  if (alive.expired())
    co_return;
  if (outcome == VoiceInputRunOutcome::failed && failureMessage) {
    // No timings are passed, since a failed run may have stopped before some were taken and the
    // spans would be meaningless.
    co_await persistRunDiagnostics(context, recognisedEnvelope.optimizedText,
                                   recognisedEnvelope.rawTranscript, false, audioSeconds,
                                   failureText, false, std::nullopt, nullptr, std::nullopt);
    if (alive.expired())
      co_return;
    // What the person said is kept when recognition failed: the recording and a record that
    // can be transcribed again from the history.
    if (!recognised && !saved && takenByQuit_ != generation) {
      keepsItsRecording();
      saved = co_await keepFailedDictation(result.path, audioSeconds, *failureMessage);
    }
    if (alive.expired())
      co_return;
    // The failed dictation is stored before the error is shown, so the history already holds the
    // record when the user reads the message.
    co_await recoverFromTerminalFailure(*failureMessage);
    if (alive.expired())
      co_return;
  }
  // Final step, always.
  token.cancel();
  // Tells whose token the member holds: the line above cancelled this run's token, so a copy of it
  // now reads as cancelled and is dropped, while a newer run's token is still live and stays.
  if (processingToken_ && processingToken_->isCancelled())
    processingToken_.reset();
  // Repeated for the endings that threw or returned early and so did not reach the cancel after
  // recognition.
  co_await cancelRun(run);
  // A recording quit took over is its record's now.
  const bool takenByQuit = takenByQuit_ == generation;
  // The file is deleted unless a record or a quit owns it. Cancelled and wordless runs end with
  // `saved` false, so their audio goes; a failed recognition whose recording was kept has it true.
  if (!saved && !takenByQuit)
    co_await discardRecording(result.path);
  if (alive.expired())
    co_return;
  keepsItsRecording();
  if (takenByQuit)
    takenByQuit_.reset();
  // Marks are cleared where they still carry this generation. If this is run 7 and run 8 has set
  // its own, run 8 keeps them.
  if (processingGeneration_ == generation)
    processingGeneration_.reset();
  if (recordGeneration_ == generation)
    recordGeneration_.reset();
  // Comes last, since a waiter may start the next run as soon as it wakes. A run that a cancel
  // already completed is ignored here.
  complete(ownCompleter, outcome.value_or(VoiceInputRunOutcome::failed));
}

QCoro::Task<VoiceInputRunOutcome> DefaultVoiceInputSession::saveAndDeliver(
    quint64 generation, VoiceInputStartContext context, FinalTextPolishOutcome polished,
    AudioCaptureStopResult result, double audioSeconds,
    std::optional<ASRLatencyBreakdown> breakdown, Timings& t, bool& saved) {
  // Stores the record first and pastes second, so the text survives in the history if the paste
  // fails or the run is cancelled meanwhile. A cancel during the save gives savedNotDelivered and
  // skips the paste.
  const std::weak_ptr<const bool> alive = alive_;
  t.t4 = parts_.clock.monotonic();
  // From here a cancel no longer ends the run: the record is kept, and the run alone knows
  // whether its text went out.
  recordGeneration_ = generation;
  if (unsaved_ && unsaved_->generation == generation)
    unsaved_.reset();
  const Shared<SpeechTextEnvelope> toSave = Shared<SpeechTextEnvelope>::of(polished.envelope);
  const Shared<HistoryRecord> record =
      co_await host_.persistVoiceInputResult(toSave, result.path, audioSeconds);
  if (alive.expired())
    co_return VoiceInputRunOutcome::cancelled;
  // Set right after the save and before anything else can throw, because process deletes the audio
  // when this is false.
  saved = true;  // the recording belongs to the record now
  t.t5 = parts_.clock.monotonic();
  const SpeechTextEnvelope& envelope = polished.envelope;
  const QString text = envelope.effectiveText();

  VoiceInputServerDiagnostics latency;
  latency.event = QStringLiteral("provider_latency");
  latency.metrics = {{QStringLiteral("processing_stage"), 1},
                     {QStringLiteral("asr_backend"), context.asrBackendCode()},
                     {QStringLiteral("audio_seconds"), audioSeconds},
                     {QStringLiteral("retried"), 0}};
  // Covers the recognition call alone; polishing and saving are left to the latency report.
  latency.duration = t.t2 - t.t1;
  submit(std::move(latency));
  if (processingGeneration_ == generation)
    startContext_.reset();
  host_.recordVoiceInputLatencyReport(
      voiceInputLatencyReport(breakdown, text.size(), t.inSeconds()));
  // The record is durable before the text goes out; the run's diagnostics file is written
  // after the paste, so that the user never waits for it.
  const auto persistDiagnostics = [&]() -> QCoro::Task<void> {
    // The lambda is no coroutine itself and passes the task on. Its captures refer to this frame,
    // which outlives the task because both uses await it on the spot.
    return persistRunDiagnostics(context, envelope.optimizedText, envelope.rawTranscript, true,
                                 audioSeconds, std::nullopt, polished.fallbackReason.has_value(),
                                 polished.fallbackReason, &t, breakdown);
  };
  // The wait for the save is where a cancel can slip in, so the mark is checked once more before
  // text goes into the foreground application.
  if (processingGeneration_ != generation) {
    log_.info(QStringLiteral("Lumeth VoiceInput stored record=") + record->id +
              QStringLiteral(", not delivered: cancelled while saving"));
    co_await persistDiagnostics();
    co_return VoiceInputRunOutcome::savedNotDelivered;
  }
  log_.info(QStringLiteral("Lumeth VoiceInput stored record=") + record->id);
  co_await deliverText(text);
  if (alive.expired())
    co_return VoiceInputRunOutcome::delivered;
  // A cancel during the paste may have handed the recorder on, so idle is set for this run's own
  // generation alone.
  if (processingGeneration_ == generation)
    host_.setRecorderState(RecorderIdle{});
  co_await persistDiagnostics();
  co_return VoiceInputRunOutcome::delivered;
}

QCoro::Task<TextDeliveryOutcome> DefaultVoiceInputSession::deliverText(QString text) {
  const std::weak_ptr<const bool> alive = alive_;
  // Permissions are read afresh because the user may have changed them since the recording began.
  co_await host_.refreshPermissions();
  if (alive.expired())
    co_return TextDeliveryOutcome::failed;
  const LocalizedMessage enableAccessibility =
      LocalizedMessage::keyed(QStringLiteral("uiCopiedEnableAccessibilityToPaste"));
  // Pasting needs the accessibility permission. Without it the text goes to the clipboard, and the
  // overlay says how to enable pasting next time.
  if (host_.permissionState().accessibility != PermissionStatus::authorized) {
    co_await parts_.delivery.copyToClipboard(text);
    if (!alive.expired())
      showAfterLoss(OverlayFailed{enableAccessibility});
    co_return TextDeliveryOutcome::permissionMissing;
  }
  const TextDeliveryResult result = co_await parts_.delivery.pasteIntoForeground(text);
  if (alive.expired())
    co_return result.outcome;
  switch (result.outcome) {
    case TextDeliveryOutcome::delivered:
      // The text is pasted at once; the capsule says the loss until it was read, then that
      // the text is in but the recording was cut short.
      if (lossSaid_)
        showAfterLoss(OverlayInserted{
            OverlayNotice{LocalizedMessage::keyed(QStringLiteral("uiDone")),
                          LocalizedMessage::keyed(QString::fromLatin1(kCutShortFinish))}});
      else
        host_.showOverlay(OverlayInserted{});
      break;
    // An unconfirmed paste is shown like a failed one: the overlay tells the user that the text
    // was copied, so it can be pasted by hand.
    case TextDeliveryOutcome::unconfirmed:
    case TextDeliveryOutcome::failed:
      showAfterLoss(OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiCopied"))});
      break;
    case TextDeliveryOutcome::permissionMissing:
      showAfterLoss(OverlayFailed{enableAccessibility});
      break;
  }
  co_return result.outcome;
}

// Builds the diagnostics entry in one go and waits only for the append at the end. The reference
// parameters are read before that wait. A null `timings` or an empty `breakdown` leaves the
// matching fields at their defaults.
QCoro::Task<void> DefaultVoiceInputSession::persistRunDiagnostics(
    const VoiceInputStartContext& context, const QString& optimized, const QString& raw,
    bool succeeded, double audioSeconds, std::optional<QString> errorMessage, bool fallbackUsed,
    std::optional<QString> fallbackReason, const Timings* timings,
    std::optional<ASRLatencyBreakdown> breakdown) {
  VoiceInputRunDiagnostics run;
  run.createdAt = parts_.clock.now();
  run.succeeded = succeeded;
  run.errorMessage = std::move(errorMessage);
  run.asrProvider = toWireName(context.recognition.provider);
  run.polishLevel = toWireName(context.polishLevel);
  run.processingMode = toWireName(context.processingMode);
  run.audioDuration = audioSeconds;
  // The lengths are recorded, not the texts. QString counts UTF-16 units, so one letter followed
  // by one emoji outside the basic plane counts as 3.
  run.rawTextLength = raw.size();
  run.optimizedTextLength = optimized.size();
  run.fallbackUsed = fallbackUsed;
  run.fallbackReason = std::move(fallbackReason);
  if (timings) {
    const VoiceInputLatencyTimings s = timings->inSeconds();
    run.totalBeforePaste = s.totalBeforePaste;
    run.asrCall = s.asrCall;
    run.draftAfterASR = s.draftAfterASR;
    run.llmOptimize = s.llmOptimize;
    run.postProcessing = s.postProcessing;
    run.historySave = s.historySave;
  }
  if (breakdown) {
    run.asrPCMConversion = breakdown->pcmConversion;
    run.asrAudioSend = breakdown->audioSend;
    run.asrWaitFinal = breakdown->waitFinal;
    run.asrTotal = breakdown->total;
  }
  co_await parts_.diagnostics.append(std::move(run));
}

QCoro::Task<void> DefaultVoiceInputSession::completeWithoutSpeech(VoiceInputStartContext context,
                                                                  double audioSeconds,
                                                                  SpeechTextEnvelope envelope) {
  // The diagnostics entry is written while the run's state is intact; the wait may outlast the
  // session, so the server report and the dismissal follow the check.
  const std::weak_ptr<const bool> alive = alive_;
  co_await persistRunDiagnostics(context, envelope.optimizedText, envelope.rawTranscript, false,
                                 audioSeconds, QStringLiteral("noSpeechDetected"), false,
                                 std::nullopt, nullptr, std::nullopt);
  if (alive.expired())
    co_return;
  VoiceInputServerDiagnostics noSpeech;
  noSpeech.event = QStringLiteral("provider_latency");
  noSpeech.metrics = {{QStringLiteral("processing_stage"), 1},
                      {QStringLiteral("asr_backend"), context.asrBackendCode()},
                      {QStringLiteral("audio_seconds"), audioSeconds}};
  noSpeech.errorCode = QStringLiteral("no_speech");
  submit(std::move(noSpeech));
  dismissSilently(audioSeconds, QStringLiteral("empty_transcript"));
}

// Ends a run without an error message. It clears the processing mark itself, after which process
// no longer counts as current but still discards the audio and completes its waiters through its
// own completer.
void DefaultVoiceInputSession::dismissSilently(double audioSeconds, const QString& reason) {
  cancelStreaming();
  // The duration is logged with two decimals, so 3.456 seconds appears as 3.46s.
  log_.info(QStringLiteral("Lumeth VoiceInputNoSpeech reason=%1, audio=%2s")
                .arg(reason)
                .arg(audioSeconds, 0, 'f', 2));
  startContext_.reset();
  processingGeneration_.reset();
  host_.setErrorMessage(std::nullopt);
  host_.setActiveRecordingMode(std::nullopt);
  host_.setRecorderState(RecorderIdle{});
  // A recording the machine cut short and that held no words still says why it stopped, until
  // that could be read.
  showAfterLoss(OverlayHidden{});
}

}  // namespace orvane

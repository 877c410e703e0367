/*
 * Runs one quick capture from the microphone to a stored entry or a question handed to the agent.
 * start() opens the recording, stop() leads through finish() to transcribe() and resolve(), and
 * cleanUp() releases the recording, deletes its file and returns the host to idle; a failed run
 * ends in failRun(). The run's data sits in run_, and each new run or cancel() raises generation_.
 * The object can be destroyed or the run replaced during a co_await, so resumed code tests the
 * weak `alive` and then isCurrent() before it goes on with the run.
 */
#include "core/src/capture/capture_session.h"

#include <cxxabi.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "core/src/api/client_uuid.h"
#include "core/src/capture/capture_rules.h"
#include "core/src/capture/entry_completion.h"
#include "core/src/capture/pcm_chunk_stream.h"
#include "core/src/orchestration/microphone_block.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/util/detach.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

// The on-device stream's final result, kept as a value so that its failure is raised only
// when the transcript is asked for.
struct CaptureSession::StreamOutcome {
  // Lives as long as the outcome, which runStream() holds, so the chunks stay valid even after the
  // run has dropped its own pointer.
  std::unique_ptr<PcmChunkStream> pcm;
  AsyncLatch done;
  QString text;
  std::exception_ptr error;
};

namespace {

constexpr RecordingMode kMode = RecordingMode::singleSpeaker;

// Shares ownership of the outcome and takes the rest by value, apart from the recognizer, because
// it runs detached and can outlast the run that began it. The recognizer must outlive it.
QCoro::Task<void> runStream(SpeechRecognizer& recognizer,
                            std::shared_ptr<CaptureSession::StreamOutcome> outcome,
                            CancellationToken token, QStringList keyTerms,
                            SpeechRecognizer::PartialTextCallback onPartial) {
  try {
    const SpeechRecognitionResult result = co_await recognizer.transcribeStream(
        outcome->pcm->chunks(), std::move(token), std::move(keyTerms), std::move(onPartial));
    outcome->text = result.text;
  } catch (...) {
    outcome->error = std::current_exception();
  }
  // Set last and on both paths: awaitStream() reads the outcome once this opens, and would keep
  // waiting if a failure skipped it.
  outcome->done.set();
}

QCoro::Task<QString> awaitStream(std::shared_ptr<CaptureSession::StreamOutcome> outcome) {
  const AsyncLatch done = outcome->done;
  co_await done.wait();
  if (outcome->error)
    std::rethrow_exception(outcome->error);
  co_return QString(outcome->text);
}

QString typeName(const std::exception& failure) {
  const char* mangled = typeid(failure).name();
  int status = 0;
  // Falls back to the raw name when demangling fails. The buffer comes from malloc, hence free()
  // and not delete, and free() accepts the null of a failed call.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
  std::free(demangled);
  return name.section(QStringLiteral("::"), -1);
}

bool isCancellation(const std::exception& failure) {
  return dynamic_cast<const OperationCancelledException*>(&failure) != nullptr;
}

}  // namespace

CaptureSession::CaptureSession(RecordingHost& host, QuickCaptureHooks hooks,
                               CaptureSessionParts parts)
    : host_(host), hooks_(std::move(hooks)), parts_(std::move(parts)) {}

// Pending timers and signal handlers hold a raw `this`, so they must be gone before the members
// are.
CaptureSession::~CaptureSession() {
  cancelTimers();
  disconnectSubscriptions();
}

// Phrases such as "in 10 minutes" count from this moment. stop() sets it anew, so for a transcript
// it is the end of the recording and not its beginning.
CaptureReferenceTime CaptureSession::reference() const {
  return CaptureReferenceTime{run_.captureTime, parts_.zone};
}

void CaptureSession::cancelTimers() {
  tick_.cancel();
  limit_.cancel();
}

void CaptureSession::disconnectSubscriptions() {
  for (const QMetaObject::Connection& connection : run_.subscriptions)
    QObject::disconnect(connection);
  run_.subscriptions.clear();
}

// Disconnects first, because dropping a QMetaObject::Connection handle does not break the
// connection.
void CaptureSession::clearRunData() {
  disconnectSubscriptions();
  run_ = Run{};
}

QCoro::Task<void> CaptureSession::start(RecordingStartFacts facts) {
  if (active_ || host_.isShuttingDown() || parts_.capture.isActive())
    co_return;
  const RecorderState recorder = host_.state()->recorderState;
  if (std::holds_alternative<RecorderRecording>(recorder) ||
      std::holds_alternative<RecorderPaused>(recorder) ||
      std::holds_alternative<RecorderProcessing>(recorder))
    co_return;
  // Set before the first co_await, so a second start() during the permission check is turned away.
  active_ = true;
  handedToAgent_ = false;
  presented_ = true;
  const quint64 generation = ++generation_;
  run_ = Run{};
  // The settings are read once for the run, so a change made while recording takes effect in the
  // next capture.
  run_.recognition =
      parts_.recognitionSettings ? parts_.recognitionSettings() : CaptureRecognitionSettings{};
  run_.keyTerms = facts.keyTerms;
  run_.token = CancellationToken();
  host_.setRecorderState(RecorderProcessing{kMode});
  const std::weak_ptr<const bool> alive = alive_;
  try {
    co_await startRun(std::move(facts), generation);
  } catch (const std::exception& failure) {
    if (alive.expired() || !isCurrent(generation))
      co_return;
    cancelTimers();
    // Taken out before failRun() resets run_. The cancellation is detached because co_await is not
    // allowed inside a catch handler.
    if (std::shared_ptr<AudioCaptureSession> session = std::exchange(run_.session, nullptr))
      detach(session->cancel(), log_, QStringLiteral("capture session cancel failed"));
    failRun(failure);
  }
}

QCoro::Task<void> CaptureSession::startRun(RecordingStartFacts, quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  co_await host_.refreshPermissions();
  if (alive.expired() || !isCurrent(generation))
    co_return;
  if (microphoneBlock(host_.permissionState()))
    throw OrvaneException(QStringLiteral("No microphone to record from"));

  // Names the file, and goes along with the resolver request, the agent's question and the new
  // entry, which ties all of them to this run.
  run_.captureId = newClientRequestId();
  run_.captureTime = parts_.clock.now();
  run_.language = hooks_.uiLanguage ? hooks_.uiLanguage() : QStringLiteral("zh-Hans");
  const QString folder = parts_.paths.recordingsDir();
  run_.path =
      QDir(folder).filePath(QStringLiteral("capture-") + run_.captureId + QStringLiteral(".wav"));
  createPrivateDirectories(folder);

  const bool onDevice = run_.recognition.onDevice;
  const bool livePreview = onDevice && run_.recognition.livePolish;
  // Checked before recording starts, so the user does not speak into a capture that cannot be
  // transcribed.
  if (onDevice && !parts_.recognizer)
    throw OrvaneException(QStringLiteral("Local speech recognition unavailable"));

  std::shared_ptr<AudioCaptureSession> session =
      co_await parts_.capture.start(AudioFileFormat::wavPcm16Mono16k, kMode, run_.path, onDevice);
  if (alive.expired())
    co_return;
  // A cancel() during the wait found no session in run_, so the one that has just opened must be
  // cancelled here.
  if (!isCurrent(generation)) {
    detach(session->cancel(), log_, QStringLiteral("capture session cancel failed"));
    co_return;
  }

  host_.setElapsed(Duration::zero());
  run_.session = session;
  if (onDevice) {
    auto outcome = std::make_shared<StreamOutcome>();
    outcome->pcm = std::make_unique<PcmChunkStream>(*session);
    run_.stream = outcome;
    // Partial texts may arrive after stop() or after a newer run has begun; the recording_ and
    // generation tests drop them. `alive` is tested first, as the other tests read members.
    SpeechRecognizer::PartialTextCallback onPartial = [this, alive, generation,
                                                       livePreview](const QString& text) {
      if (!alive.expired() && isCurrent(generation) && recording_ && livePreview)
        host_.setLivePreviewText(text);
    };
    detach(runStream(*parts_.recognizer, outcome, run_.token, run_.keyTerms, std::move(onPartial)),
           log_, QStringLiteral("capture stream recognition failed"));
  }

  // From here on stop() has an effect; earlier calls return at once.
  recording_ = true;
  run_.subscriptions << QObject::connect(session.get(), &AudioCaptureSession::levelChanged,
                                         [this](double level) { host_.setInputLevel(level); });
  run_.subscriptions << QObject::connect(
      session.get(), &AudioCaptureSession::deviceEvent, [this](const AudioDeviceEvent& event) {
        if (event.fatal)
          detach(cancel(), log_, QStringLiteral("capture cancel failed"));
      });

  host_.setActiveRecordingMode(kMode);
  host_.setLivePreviewText(QString());
  host_.setRecorderState(RecorderRecording{kMode});
  host_.showOverlay(OverlayListening{kMode});

  tick_.arm(parts_.scheduler.periodic(kTickPeriod, [this, generation] {
    if (isCurrent(generation) && recording_ && run_.session)
      host_.setElapsed(parts_.clock.monotonic() - run_.session->startedAt());
  }));
  // Reaching the limit ends the recording as a normal stop(), so what was said is still processed.
  limit_.arm(parts_.scheduler.after(kMaximumDuration, [this, generation] {
    if (isCurrent(generation) && recording_)
      detach(stop(), log_, QStringLiteral("capture stop at the limit failed"));
  }));
}

QCoro::Task<void> CaptureSession::stop() {
  if (!recording_ || stopping_)
    co_return;
  stopping_ = true;
  run_.captureTime = parts_.clock.now();
  recording_ = false;
  cancelTimers();
  // Ownership moves to finish(). A cancel() from now on finds no session; it raises the generation
  // and cancels the token, and leaves releasing the session and deleting the file to cleanUp().
  std::shared_ptr<AudioCaptureSession> session = std::exchange(run_.session, nullptr);
  const quint64 generation = generation_;
  if (session)
    host_.setElapsed(parts_.clock.monotonic() - session->startedAt());
  host_.setRecorderState(RecorderProcessing{kMode});
  host_.showOverlay(OverlayProcessing{kMode, std::nullopt});
  co_await finish(std::move(session), generation);
}

// The unnamed parameter keeps the session alive until the transcription ends. An on-device run
// waits for the stream that was fed during recording, while a cloud run sends the finished file.
QCoro::Task<QString> CaptureSession::transcribe(std::shared_ptr<AudioCaptureSession>,
                                                QString path) {
  if (run_.stream)
    co_return co_await awaitStream(run_.stream);
  if (!run_.recognition.onDevice) {
    if (!parts_.cloudTranscribe)
      throw OrvaneException(QStringLiteral("Cloud transcription unavailable"));
    co_return co_await parts_.cloudTranscribe(path, run_.token, run_.keyTerms);
  }
  const SpeechRecognitionResult result =
      co_await parts_.recognizer->transcribeFile(path, run_.token, run_.keyTerms);
  co_return QString(result.text);
}

QCoro::Task<void> CaptureSession::finish(std::shared_ptr<AudioCaptureSession> session,
                                         quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  // Copied, because failRun() or cancel() can reset run_ before cleanUp() needs the path.
  const QString path = run_.path;
  try {
    if (!session)
      throw OrvaneException(QStringLiteral("No capture session"));
    QElapsedTimer stopwatch;
    stopwatch.start();
    const AudioCaptureStopResult stopped = co_await session->stop();
    if (alive.expired())
      co_return;
    if (isCurrent(generation)) {
      // Only while this run is current: a stale stop must not cut off the next run's level and
      // device events.
      disconnectSubscriptions();
      // A recording that is too short or holds no frames ends quietly, without a failure message.
      if (stopped.duration < kMinimumDuration || stopped.frameCount == 0) {
        discard();
      } else {
        const QString transcript = co_await withTimeout(
            parts_.scheduler, transcribe(session, stopped.path), kTranscriptionTimeout);
        if (alive.expired())
          co_return;
        log_.info(QStringLiteral("transcription_finished duration_ms=") +
                  QString::number(stopwatch.elapsed()));
        if (isCurrent(generation)) {
          const QString trimmed = transcript.trimmed();
          if (trimmed.isEmpty()) {
            discard();
          } else {
            if (run_.recognition.onDevice && run_.recognition.livePolish)
              host_.setLivePreviewText(trimmed);
            co_await resolve(trimmed, generation);
          }
        }
      }
    }
  } catch (const std::exception& failure) {
    // A cancelled token means that the run was discarded or cancelled, so an error that follows is
    // not shown.
    if (!alive.expired() && isCurrent(generation) && !run_.token.isCancelled())
      failRun(failure);
  }
  if (!alive.expired())
    co_await cleanUp(session, path, generation);
}

QCoro::Task<void> CaptureSession::cleanUp(std::shared_ptr<AudioCaptureSession> session,
                                          QString path, quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  if (session) {
    try {
      co_await session->cancel();  // already stopped: this releases it
    } catch (const std::exception&) {
    }
  }
  // Done before the generation check: the path contains this run's capture id, so a newer run's
  // file is not touched.
  if (!path.isEmpty())
    QFile::remove(path);
  // After failRun() the capture is inactive already, and a new start() may have come in during the
  // wait; its state must not be reset here.
  if (alive.expired() || !isCurrent(generation))
    co_return;
  const bool handed = handedToAgent_;
  active_ = false;
  stopping_ = false;
  clearRunData();
  host_.setActiveRecordingMode(std::nullopt);
  host_.setRecorderState(RecorderIdle{});
  // The agent's request starts only once the capture has ended.
  if (handed && hooks_.startPendingAnswer)
    hooks_.startPendingAnswer();
}

QCoro::Task<void> CaptureSession::resolve(QString transcript, quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  QElapsedTimer stopwatch;
  stopwatch.start();
  const CaptureReferenceTime at = reference();
  // The local reading is worked out first. It helps decide whether the agent is asked, and serves
  // as the fallback when the service fails or gives an answer that does not fit.
  const std::optional<CaptureDecision> local = capture_rules::explicitCapture(transcript, at);

  if (!local && !capture_rules::captureIntent(transcript) && parts_.submitToAgent) {
    // Set before the wait, so that a cancel() during it also cancels the agent's answer.
    handedToAgent_ = true;
    co_await parts_.submitToAgent(run_.captureId, transcript, run_.captureTime, run_.language);
    if (!alive.expired() && isCurrent(generation)) {
      presented_ = false;
      host_.hideOverlay();
      host_.setLivePreviewText(QString());
    }
    co_return;
  }

  host_.showOverlay(
      OverlayProcessing{kMode, LocalizedMessage::keyed(QStringLiteral("memoUnderstanding"))});
  const std::optional<QString> constraint = capture_rules::captureConstraint(transcript);
  std::optional<CaptureDecision> service;
  QString source = QStringLiteral("semanticModel");
  if (parts_.resolver) {
    try {
      const CaptureDecision answered = co_await parts_.resolver->resolve(
          run_.token, run_.captureId, run_.language, at, transcript);
      service = capture_rules::correctCaptureAction(answered, transcript);
      if (constraint)
        source = QStringLiteral("ruleRefined");
    } catch (const std::exception& failure) {
      // A cancellation ends the run silently. After other failures the local decision takes over,
      // and without one the error reaches the handler in finish().
      if (alive.expired() || !isCurrent(generation) || run_.token.isCancelled() ||
          isCancellation(failure))
        co_return;
      if (!local)
        throw;
      service.reset();
    }
  }
  if (alive.expired() || !isCurrent(generation) || run_.token.isCancelled())
    co_return;

  std::optional<CaptureDecision> decision = service;
  // For 提醒我明天8点开会 an answer of kind "task" is refused, since the command fixes the reminder, and
  // the local decision takes its place.
  if (!service || !capture_rules::captureAllows(*service, transcript)) {
    decision = local;
    source = QStringLiteral("ruleFallback");
  }
  log_.info(QStringLiteral("resolve_finished source=") + source + QStringLiteral(" constraint=") +
            constraint.value_or(QStringLiteral("unconstrained")) + QStringLiteral(" duration_ms=") +
            QString::number(stopwatch.elapsed()) + QStringLiteral(" kind=") +
            (decision ? decision->kind() : QStringLiteral("none")));

  // The local decision is checked as well, and a reminder whose time has passed while the capture
  // was processed is dropped. This ends without an error message.
  if (!decision || !capture_rules::captureAllows(*decision, transcript) ||
      (decision->remindAt() && *decision->remindAt() <= parts_.clock.now())) {
    discard();
    co_return;
  }

  const QString key = decision->kind() == capture_kind::reminder
                          ? QStringLiteral("memoCreatingReminder")
                      : decision->kind() == capture_kind::task ? QStringLiteral("memoCreatingTodo")
                                                               : QStringLiteral("memoSaving");
  host_.showOverlay(OverlayProcessing{kMode, LocalizedMessage::keyed(key)});

  const EntryItem entry = decision->entry(run_.captureId, parts_.clock.now());
  // Handed to create(), which may call it when this session is already gone, so `alive` must be
  // tested before a member is used.
  CaptureEntryController::IsCurrent stillCurrent = [this, alive, generation] {
    return !alive.expired() && isCurrent(generation);
  };
  const EntryItem stored = co_await parts_.entries.create(entry, std::move(stillCurrent));
  if (alive.expired() || !isCurrent(generation))
    co_return;

  host_.showOverlay(overlayCaptureCompleted(completionOf(stored, parts_.clock.now())));
  const EntryReminder* reminder = stored.reminder();
  host_.setLivePreviewText(QString());
  if (reminder && reminder->status != EntryReminderStatus::scheduled && hooks_.showTasks)
    hooks_.showTasks();
}

// Leaves active_ and the recorder state to cleanUp(), which finish() runs afterwards. Clearing
// presented_ stops a later cancel() from hiding an overlay that is no longer this run's.
void CaptureSession::discard() {
  run_.token.cancel();
  host_.hideOverlay();
  host_.setLivePreviewText(QString());
  presented_ = false;
}

void CaptureSession::failRun(const std::exception& failure) {
  log_.warning(QStringLiteral("capture_failed type=") + typeName(failure));
  run_.token.cancel();
  cancelTimers();
  active_ = false;
  recording_ = false;
  stopping_ = false;
  // Saved because clearRunData() resets it before the message is chosen.
  const QString language = run_.language;
  clearRunData();
  host_.setLivePreviewText(QString());
  host_.setActiveRecordingMode(std::nullopt);
  host_.setRecorderState(RecorderIdle{});
  // presented_ stays set, so a later cancel() can still take this message down.
  host_.showOverlay(OverlayFailed{LocalizedMessage::literal(
      language == QStringLiteral("en") ? QStringLiteral("Capture failed.")
                                       : QStringLiteral("未能完成记录。"))});
}

QCoro::Task<void> CaptureSession::cancel() {
  const std::weak_ptr<const bool> alive = alive_;
  cancelTimers();
  if (handedToAgent_ && active_ && hooks_.cancelAgentAnswer) {
    co_await hooks_.cancelAgentAnswer();
    if (alive.expired())
      co_return;
  }
  // Read after the wait above, during which cleanUp() may have ended the run.
  const bool wasActive = active_;
  const bool wasPresented = presented_;
  // Makes the waiting steps of the run stale at once; the token then tells the work that watches
  // it to stop.
  const quint64 generation = ++generation_;
  run_.token.cancel();
  std::shared_ptr<AudioCaptureSession> session = std::exchange(run_.session, nullptr);
  disconnectSubscriptions();
  if (session) {
    try {
      co_await session->cancel();  // deletes its file
    } catch (const std::exception& failure) {
      log_.info(QStringLiteral("capture session cancel failed"), QString::fromUtf8(failure.what()));
    }
    if (alive.expired())
      co_return;
  }
  if (!isCurrent(generation))
    co_return;
  active_ = false;
  recording_ = false;
  stopping_ = false;
  clearRunData();
  if (wasPresented) {
    host_.hideOverlay();
    host_.setLivePreviewText(QString());
  }
  presented_ = false;
  // Without an active capture the recorder state may belong to another recording, so it is not set
  // to idle.
  if (wasActive) {
    host_.setActiveRecordingMode(std::nullopt);
    host_.setRecorderState(RecorderIdle{});
  }
}

}  // namespace orvane

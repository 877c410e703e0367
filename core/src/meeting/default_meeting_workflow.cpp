/*
 * Takes a kept meeting recording through upload, transcription and minutes, and stores the
 * outcomes in its history record. enqueueRecording inserts the record and starts transcribe in the
 * background; that goes through transcribeSteps to storeTranscript and, when asked for,
 * generateMinutes. The retry calls start the same coroutines for a record that already exists.
 * Each background run holds a RunToken, and drained waits until none is left. A record can be
 * removed and the workflow destroyed during a wait, so the steps look the record up again and test
 * a weak handle to alive_ before going on.
 */
#include "core/src/meeting/default_meeting_workflow.h"

#include <QFile>
#include <QFileInfo>

#include "core/src/api/meeting_stream_fallback_reporter.h"
#include "core/src/content/recording_path_guard.h"
#include "core/src/history/stored_message.h"
#include "core/src/history/transcription_failure.h"
#include "core/src/history/vocabulary_term.h"
#include "core/src/meeting/meeting_audio_too_large_exception.h"
#include "core/src/meeting/meeting_history_record.h"
#include "core/src/meeting/meeting_keyterm_limits.h"
#include "core/src/meeting/meeting_minutes_client.h"
#include "core/src/meeting/meeting_record_views.h"
#include "core/src/meeting/meeting_transcription_outcome.h"
#include "core/src/meeting/meeting_transcription_service.h"
#include "core/src/meeting/meeting_upload_preparation.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/ports/app_paths.h"
#include "core/src/ports/text_delivery.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/state_exception.h"

namespace orvane {

using namespace meeting_record_views;

namespace {

using RecordChange = std::function<HistoryRecord(const HistoryRecord&)>;

// The count event goes out once when a new meeting is queued, without a time. The latency event
// carries the time of a transcription or minutes stage, with an error code when it failed.
const QString kProviderLatency = QStringLiteral("provider_latency");
const QString kProviderRequestCount = QStringLiteral("provider_request_count");
constexpr int kTranscriptionStage = 3;
constexpr int kMinutesStage = 4;

// The failure's text form, as stored in a record's error fields.
QString errorText(std::exception_ptr failure) {
  // Rethrowing is the way to reach the text inside an exception_ptr. The pointer must not be null,
  // which holds for the callers: they pass a caught or freshly made exception.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

// What the person reads for a failure, in our words (the cloud's by its kind, a file's by its
// cause, an oversize recording as itself); the log has the full text.
LocalizedMessage personMessage(std::exception_ptr failure) {
  // Handlers are tried in order, so the oversize case has to stand before std::exception or it
  // would get the general wording. Anything that is not a std::exception falls through to the last
  // line.
  try {
    std::rethrow_exception(failure);
  } catch (const MeetingAudioTooLargeException&) {
    return LocalizedMessage::keyed(QString::fromLatin1(MeetingAudioTooLargeException::kMessageKey));
  } catch (const std::exception& error) {
    return failureWording(error);
  } catch (...) {
  }
  return LocalizedMessage::keyed(QStringLiteral("failureUnexpected"));
}

// What a record keeps for a failure: the message, so that the screens say it again in the
// language of the moment.
QString storedError(std::exception_ptr failure) {
  return storedMessageText(personMessage(failure));
}

qint64 measureUploadFile(const QString& path, const Logger& log) {
  const QFileInfo info(path);
  // A missing file measures 0 and so passes the size limit in transcribeSteps; the transcription
  // that follows then meets the missing file and fails with its own cause.
  if (!info.isFile()) {
    log.warning(QStringLiteral("could not measure ") + path + QStringLiteral(": no such file"));
    return 0;
  }
  return info.size();
}

void deleteUploadCopy(const MeetingAudioDeclaration& upload, const Logger& log) {
  // Only a transcoded upload is a temporary copy. In the other case the path may be the recording
  // itself, which has to stay.
  if (!upload.transcoded)
    return;
  QFile file(upload.path);
  if (file.exists() && !file.remove())
    log.warning(QStringLiteral("could not delete meeting upload temp copy ") + upload.path +
                QStringLiteral(": ") + file.errorString());
}

// The earlier transcript and minutes stay in the record until a new transcript replaces them:
// a retry that fails, or that a quit interrupts, must not take them away.
HistoryRecord withTranscriptionRestarted(HistoryRecord record) {
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  record.meetingTranscriptionError.clear();
  return record;
}

}  // namespace

// The background runs in flight, shared with their coroutines so that they can sign off after
// the workflow is gone.
struct DefaultMeetingWorkflow::Runs {
  int running = 0;
  std::vector<AsyncLatch> idleWaiters;
};

// Counts one background run for as long as it lives in the run's frame.
class DefaultMeetingWorkflow::RunToken {
 public:
  explicit RunToken(std::shared_ptr<Runs> runs) : runs_(std::move(runs)) { ++runs_->running; }
  // Moving leaves the source without its Runs, so only the last holder counts the run down.
  // Passing a token through a call and into a coroutine's frame therefore still counts as one run.
  RunToken(RunToken&& other) noexcept : runs_(std::move(other.runs_)) {}
  RunToken(const RunToken&) = delete;
  RunToken& operator=(const RunToken&) = delete;
  RunToken& operator=(RunToken&&) = delete;
  ~RunToken() {
    // A moved-from token has nothing to release. With two runs in flight the first to end brings
    // the count to 1 and returns; the second brings it to 0 and wakes the waiters.
    if (!runs_ || --runs_->running > 0)
      return;
    // The list is moved out before any latch is set, so code that runs because of a latch can add
    // a new waiter without disturbing this loop.
    const std::vector<AsyncLatch> waiters = std::move(runs_->idleWaiters);
    runs_->idleWaiters.clear();
    for (const AsyncLatch& latch : waiters)
      latch.set();
  }

 private:
  std::shared_ptr<Runs> runs_;
};

DefaultMeetingWorkflow::DefaultMeetingWorkflow(MeetingWorkflowParts parts)
    : parts_(std::move(parts)), runs_(std::make_shared<Runs>()) {}

DefaultMeetingWorkflow::~DefaultMeetingWorkflow() = default;

MeetingEnqueueContext DefaultMeetingWorkflow::contextOf(const MeetingEnqueueFacts& facts) {
  // Gathers what the run needs at the moment of queueing, so a setting changed during the
  // transcription does not alter it. The minutes options travel in the history record, where
  // generateMinutes reads them back.
  MeetingEnqueueContext context;
  context.speakerLabels = facts.speakerLabelsEnabled;
  context.automaticMinutes = facts.autoSummaryEnabled;
  context.streaming = facts.streamingTranscriptionEnabled;
  context.keyTerms = meeting_keyterm_limits::vocabularyKeyterms(facts.vocabulary.get());
  context.minutesOptions = facts.minutesOptions.get();
  return context;
}

QCoro::Task<void> DefaultMeetingWorkflow::enqueue(Shared<MeetingRecording> recording,
                                                  MeetingEnqueueFacts facts) {
  MeetingEnqueueContext context = contextOf(facts);
  co_await enqueueRecording(recording.get(), std::move(context));
}

QCoro::Task<HistoryRecord> DefaultMeetingWorkflow::enqueueRecording(MeetingRecording recording,
                                                                    MeetingEnqueueContext context) {
  const std::weak_ptr<const bool> alive = alive_;
  // The duration counts microseconds: 90,500,000 becomes 90.5 seconds for the toast and the
  // diagnostics.
  const double seconds = static_cast<double>(recording.duration.count()) / 1'000'000.0;
  HistoryRecord record =
      meetingHistoryRecord(recording, parts_.clock.now(), context.minutesOptions);
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  const QString id = record.id;

  // Shows the new meeting with an empty transcript while the record is still being written, in
  // place of the result that was there before.
  parts_.history.setLatestResult(
      Shared<SpeechTextEnvelope>::of(MeetingTranscriptionOutcome{}.toEnvelope()),
      Shared<HistoryRecord>::of(record));
  // An empty progress marks the stream as begun before its first event. Without streaming there is
  // no progress to show.
  if (context.streaming)
    parts_.history.setProgress(id, MeetingTranscriptionProgress{});
  co_await parts_.history.insert(record);
  if (alive.expired())
    co_return HistoryRecord(record);
  parts_.history.select(id);

  parts_.host.setRecorderState(RecorderIdle{});
  // Saved, and only now being transcribed: the finish is announced when the transcript is in.
  parts_.host.showOverlay(OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt});
  // Remembers whose "processing" overlay is on screen. With meetings A and then B queued it names
  // B, so A finishing later leaves B's overlay alone.
  transcribingShownFor_ = id;
  // "Saved to history" only when it is: a history that could not be written says so itself.
  if (!parts_.history.saveTrouble()) {
    const ToastItem transcribing = OrvaneToasts::meetingTranscribing(seconds, openAction(id));
    // The toast's id is kept so that the end of this run can take the toast down. When the history
    // has save trouble no entry is made, and endTranscribingToast then does nothing.
    transcribingToasts_.insert(id, transcribing.id);
    parts_.host.presentToast(transcribing, OrvaneToasts::kMeetingSavedTime);
  }
  submit(std::nullopt, kProviderRequestCount, kTranscriptionStage, std::nullopt, seconds);

  // The token is made here, before the coroutine starts, so drained counts the run from this call
  // on. The caller gets the record back without waiting for the transcript.
  startInBackground(
      transcribe(id, std::move(recording), std::move(context), false, RunToken(runs_)),
      QStringLiteral("meeting transcription failed"));
  co_return HistoryRecord(record);
}

std::function<void()> DefaultMeetingWorkflow::openAction(const QString& recordId) const {
  // Copies the hook and the id instead of capturing this, because a toast can still be on screen
  // after the workflow is gone.
  return [openRecord = parts_.hooks.openRecord, recordId] {
    if (openRecord)
      openRecord(recordId);
  };
}

bool DefaultMeetingWorkflow::showsTranscribing(const QString& recordId) const {
  // Both conditions are needed. The id shows that no later meeting took over the overlay, and the
  // overlay's type and mode show that nothing else, such as a new recording, has replaced it.
  if (transcribingShownFor_ != recordId)
    return false;
  // The state is a shared snapshot: held here while the overlay inside it is read.
  const CoordinatorStatePtr state = parts_.host.state();
  const auto* shown = std::get_if<OverlayProcessing>(&state->overlayState);
  return shown && shown->mode == RecordingMode::multiSpeaker;
}

void DefaultMeetingWorkflow::endTranscribingToast(const QString& recordId) {
  // take removes the entry and gives an empty string when there is none, so a repeated call, or
  // one for a retry that never had a toast, is harmless.
  const QString toast = transcribingToasts_.take(recordId);
  if (!toast.isEmpty())
    parts_.host.dismissToast(toast);
}

void DefaultMeetingWorkflow::announceTranscribed(const QString& recordId, Duration duration) {
  endTranscribingToast(recordId);
  const double seconds = static_cast<double>(duration.count()) / 1'000'000.0;
  const ToastItem toast = OrvaneToasts::meetingSaved(seconds, openAction(recordId));
  // "Saved to history" only when it is: a history that could not be written says so itself.
  if (parts_.history.saveTrouble()) {
    // Without this the "processing" overlay would stay up, since no success notice follows to
    // replace it.
    if (showsTranscribing(recordId))
      parts_.host.hideOverlay();
    return;
  }
  if (showsTranscribing(recordId))
    parts_.host.showOverlay(OverlayInserted{OverlayNotice{toast.title, toast.message}});
  parts_.host.presentToast(toast, OrvaneToasts::kMeetingSavedTime);
}

void DefaultMeetingWorkflow::startInBackground(QCoro::Task<void> task, const QString& what) {
  detach(std::move(task), log_, what);
}

QCoro::Task<void> DefaultMeetingWorkflow::drained() {
  if (runs_->running == 0)
    co_return;
  // Every caller gets its own latch; the copy in the list and the local one refer to the same
  // latch. The workflow is not touched after the wait, so it may be destroyed in the meantime.
  AsyncLatch idle;
  runs_->idleWaiters.push_back(idle);
  co_await idle.wait();
}

QCoro::Task<void> DefaultMeetingWorkflow::transcribe(QString recordId, MeetingRecording recording,
                                                     MeetingEnqueueContext context, bool userRetry,
                                                     RunToken token) {
  // Held as a local until the coroutine ends, so the run still counts while a failure is being
  // written to the record. A drained caller thus resumes only after that write.
  const RunToken running = std::move(token);
  const std::weak_ptr<const bool> alive = alive_;
  if (!parts_.service) {
    // A missing service goes through the normal failure path, so the record does not stay in its
    // transcribing state. No time is passed, as nothing was measured.
    const std::exception_ptr missing = std::make_exception_ptr(
        StateException(QStringLiteral("no meeting transcription service is configured")));
    co_await failTranscription(recordId, missing, std::nullopt);
    co_return;
  }
  const std::chrono::microseconds start = parts_.clock.monotonic();
  std::exception_ptr failure;
  try {
    co_await transcribeSteps(recordId, std::move(recording), std::move(context), userRetry, start);
  } catch (const std::exception&) {
    // co_await is not allowed in a handler, so the failure is carried out of it and stored below.
    // It is dropped when the workflow is gone, because storing it needs the history.
    failure = std::current_exception();
  }
  if (!failure || alive.expired())
    co_return;
  co_await failTranscription(recordId, failure, elapsedSince(start));
}

QCoro::Task<void> DefaultMeetingWorkflow::transcribeSteps(QString recordId,
                                                          MeetingRecording recording,
                                                          MeetingEnqueueContext context,
                                                          bool userRetry,
                                                          std::chrono::microseconds start) {
  const std::weak_ptr<const bool> alive = alive_;
  // Used after the waits below, when the workflow (and its own logger) may be gone.
  const Logger log = log_;
  std::optional<QString> degrade;
  // Called when preparing the upload had to fall back. The text lands in this frame, which
  // outlives the awaited preparation, and is reported once the size has been accepted.
  MeetingUploadDegrade onDegrade = [&degrade](const QString&, const std::exception& error) {
    degrade = QString::fromUtf8(error.what());
  };
  const MeetingAudioDeclaration upload = co_await prepareMeetingUpload(
      recording.format, recording.path, parts_.transcoder, onDegrade, parts_.paths, recordId);
  // From here on each way out has to delete the temporary copy: the workflow gone, the file too
  // large, or the transcription finished or failed.
  if (alive.expired()) {
    deleteUploadCopy(upload, log);
    co_return;
  }
  if (measureUploadFile(upload.path, log) > kMaxUploadBytes) {
    deleteUploadCopy(upload, log);
    throw MeetingAudioTooLargeException();
  }
  if (degrade) {
    // Reporting waits too, so the check and the cleanup are repeated after it. A report that fails
    // is logged inside and does not stop the transcription.
    co_await reportTranscodeDegrade(recordId, upload.contentType, *degrade);
    if (alive.expired()) {
      deleteUploadCopy(upload, log);
      co_return;
    }
  }

  MeetingTranscriptionRequest request{recordId, upload, context.keyTerms, context.streaming};
  MeetingTranscriptionService::ProgressCallback onProgress;
  if (context.streaming)
    onProgress = [this, alive, recordId](std::optional<MeetingTranscriptionProgress> progress) {
      // The service may still report progress after the workflow is destroyed; the weak handle is
      // tested before this is used.
      if (!alive.expired())
        updateProgress(recordId, std::move(progress));
    };
  std::optional<MeetingTranscriptionOutcome> outcome;
  std::exception_ptr failure;
  try {
    outcome = co_await parts_.service->transcribe(std::move(request), std::move(onProgress));
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  // Runs after success and failure alike, and before the failure is thrown on, so the copy does
  // not outlive the attempt. transcribe catches the exception and records it.
  deleteUploadCopy(upload, log);
  if (failure)
    std::rethrow_exception(failure);
  if (alive.expired())
    co_return;

  const MeetingTranscriptionOutcome stored = applyingSpeakerLabels(context.speakerLabels, *outcome);
  // The user may have deleted the meeting while it was being transcribed. The result is then
  // dropped, and the toast and overlay that announced the work are taken down without a message.
  if (!parts_.history.record(recordId)) {
    log_.info(QStringLiteral("Lumeth MeetingTranscription dropped: record ") + recordId +
              QStringLiteral(" is gone"));
    endTranscribingToast(recordId);
    if (showsTranscribing(recordId))
      parts_.host.hideOverlay();
    co_return;
  }
  if (!stored.hasUsableContent()) {
    // A new meeting without speech is removed together with its audio. A retried one is kept and
    // marked as failed, because its record may still hold an earlier transcript.
    if (userRetry)
      co_await failWithoutSpeech(recordId, start);
    else
      co_await discardWithoutSpeech(recordId, start);
    co_return;
  }
  // Only a new meeting is announced as saved. A retry passes no duration, which is why it can
  // carry a recording length of zero.
  std::optional<Duration> announced;
  if (!userRetry)
    announced = recording.duration;
  co_await storeTranscript(recordId, stored.toEnvelope(), std::move(context), start, announced);
}

QCoro::Task<void> DefaultMeetingWorkflow::storeTranscript(QString recordId,
                                                          SpeechTextEnvelope envelope,
                                                          MeetingEnqueueContext context,
                                                          std::chrono::microseconds start,
                                                          std::optional<Duration> announced) {
  const std::weak_ptr<const bool> alive = alive_;
  const bool minutes = context.automaticMinutes;
  // Applied to the record as it is when the update runs, so other fields changed during the
  // transcription are kept. The captures refer to this frame, which is alive while the update is
  // awaited.
  const RecordChange change = [&envelope, minutes](const HistoryRecord& current) {
    HistoryRecord record = current;
    record.rawTranscript = envelope.rawTranscript;
    // Text, segments and errors of an earlier transcript are cleared or replaced together, so that
    // the record does not mix two transcriptions.
    record.optimizedText.clear();
    record.cleanedTranscript = envelope.cleanedTranscript;
    record.segments.clear();
    for (const MinutesSpeakerSegment& segment : envelope.segments) {
      SpeakerSegment stored;
      stored.speakerId = segment.speakerId;
      stored.text = segment.text;
      stored.startTime = segment.start;
      stored.endTime = segment.end;
      record.segments.append(stored);
    }
    record.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
    record.meetingTranscriptionError.clear();
    record.meetingMinutesError.clear();
    if (minutes) {
      record.meetingMinutesStatus = MeetingMinutesStatus::generating;
    } else {
      record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
      record.meetingTitle.clear();
      record.summary.clear();
      record.todos.clear();
    }
    return record;
  };
  const std::optional<HistoryRecord> updated = co_await parts_.history.update(recordId, change);
  // Without an updated record there is nothing to announce, copy or make minutes from.
  if (alive.expired() || !updated)
    co_return;
  parts_.history.clearProgress(recordId);
  parts_.history.setLatestResult(Shared<SpeechTextEnvelope>::of(envelope),
                                 Shared<HistoryRecord>::of(*updated));
  if (announced)
    announceTranscribed(recordId, *announced);

  // The cleaned text is preferred; the raw transcript is used only when cleaning left none.
  const QString text =
      envelope.cleanedTranscript.isEmpty() ? envelope.rawTranscript : envelope.cleanedTranscript;
  // A dictation delivers through the clipboard: a transcript copied between its write and its
  // paste would be pasted in its place. Copied only while nothing records or delivers.
  const bool recorderIdle =
      std::holds_alternative<RecorderIdle>(parts_.host.state()->recorderState);
  if (!text.isEmpty() && !recorderIdle) {
    log_.info(QStringLiteral("meeting transcript of ") + recordId +
              QStringLiteral(" not copied to the clipboard: a recording is in progress"));
  } else if (!text.isEmpty()) {
    // The failure is only noted in the handler and logged after the alive_ check, since log_
    // belongs to the workflow. A failed copy does not fail the transcription, which is already
    // stored.
    std::optional<QString> copyFailure;
    try {
      co_await parts_.delivery.copyToClipboard(text);
    } catch (const std::exception& error) {
      copyFailure = QString::fromUtf8(error.what());
    }
    if (alive.expired())
      co_return;
    if (copyFailure)
      log_.warning(QStringLiteral("meeting transcript clipboard copy failed: ") + *copyFailure);
  }
  // The time runs from the start of transcribe, so it covers preparation, upload and the clipboard
  // copy, but not the minutes that follow.
  submit(elapsedSince(start), kProviderLatency, kTranscriptionStage, std::nullopt);
  if (minutes)
    co_await generateMinutes(recordId);
}

QCoro::Task<void> DefaultMeetingWorkflow::reportTranscodeDegrade(QString recordId,
                                                                 QString contentType,
                                                                 QString detail) {
  // The reporter is optional. Its failure is caught and logged with a separate logger, because the
  // workflow may be gone after the wait.
  if (!parts_.fallbackReporter)
    co_return;
  const MeetingStreamFallbackGrade grade{MeetingStreamFallbackDecision::diagnosticsOnly,
                                         QStringLiteral("audio_transcode_failed")};
  std::optional<QString> failure;
  try {
    co_await parts_.fallbackReporter->reportGraded(std::move(contentType), std::move(detail), grade,
                                                   std::nullopt, recordId);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (failure)
    Logger(QStringLiteral("orvane.meeting"))
        .warning(QStringLiteral("recording the transcode degrade failed: ") + *failure);
}

bool DefaultMeetingWorkflow::interruptedByQuit(const QString& recordId, const QString& step,
                                               std::exception_ptr failure) const {
  // While the application quits, failures are expected and are not written down. The record keeps
  // its transcribing or generating state, by which the next start can tell that the work was
  // unfinished.
  if (!parts_.host.isShuttingDown())
    return false;
  log_.info(QStringLiteral("Lumeth ") + step + QStringLiteral(" interrupted by quit: record ") +
            recordId + QStringLiteral(" is left to the next start, error=") + errorText(failure));
  return true;
}

QCoro::Task<void> DefaultMeetingWorkflow::failTranscription(QString recordId,
                                                            std::exception_ptr failure,
                                                            std::optional<Duration> elapsed) {
  const std::weak_ptr<const bool> alive = alive_;
  if (interruptedByQuit(recordId, QStringLiteral("MeetingTranscription"), failure))
    co_return;
  log_.severe(QStringLiteral("Lumeth MeetingTranscriptionFailure record=") + recordId +
              QStringLiteral(", error=") + errorText(failure));
  // The stored form goes into the record, the full text only into the log. The string lives in
  // this frame because the change below refers to it during the update.
  const QString error = storedError(failure);
  // A record deleted meanwhile needs no status, but the failure is still counted and shown.
  if (parts_.history.record(recordId)) {
    const RecordChange change = [&error](const HistoryRecord& record) {
      return withTranscriptionFailure(record, error);
    };
    co_await parts_.history.update(recordId, change);
    if (alive.expired())
      co_return;
    parts_.history.clearProgress(recordId);
  }
  submit(elapsed, kProviderLatency, kTranscriptionStage,
         QStringLiteral("meeting_transcription_failed"));
  endTranscribingToast(recordId);
  showFailure(personMessage(failure));
}

QCoro::Task<void> DefaultMeetingWorkflow::discardWithoutSpeech(QString recordId,
                                                               std::chrono::microseconds start) {
  const std::weak_ptr<const bool> alive = alive_;
  // The audio path is read now, because the record that holds it is removed before the file is
  // deleted.
  const std::optional<HistoryRecord> record = parts_.history.record(recordId);
  if (!record)
    co_return;
  parts_.history.logMeetingDiscarded(recordId);
  // What the person is told was not saved goes at once, record and recording; it is let go
  // before the record goes, so a kill in between cannot bring it back as a meeting.
  const QString audioPath = record->audioFilePath;
  co_await parts_.history.releaseAudio(audioPath);
  if (alive.expired())
    co_return;
  co_await parts_.history.remove(recordId);
  if (alive.expired())
    co_return;
  if (!audioPath.isEmpty()) {
    co_await parts_.history.deleteManagedAudio(audioPath);
    if (alive.expired())
      co_return;
  }
  submit(elapsedSince(start), kProviderLatency, kTranscriptionStage,
         QStringLiteral("meeting_no_speech"));
  endTranscribingToast(recordId);
  const ToastItem notice = OrvaneToasts::meetingNoSpeech();
  // The overlay changes only if it still shows this meeting; the toast appears in either case, so
  // the user learns that nothing was saved.
  if (showsTranscribing(recordId))
    parts_.host.showOverlay(OverlayFailed{notice.message});
  parts_.host.presentToast(notice, OrvaneToasts::kMeetingNoSpeechTime);
}

QCoro::Task<void> DefaultMeetingWorkflow::failWithoutSpeech(QString recordId,
                                                            std::chrono::microseconds start) {
  const std::weak_ptr<const bool> alive = alive_;
  // The same constant is stored in the record as its error and used below as the key of the shown
  // message.
  const QString message = QString::fromLatin1(kNoSpeechMessage);
  log_.info(QStringLiteral("Lumeth MeetingRetryNoSpeech record=") + recordId);
  const RecordChange change = [&message](const HistoryRecord& record) {
    return withTranscriptionFailure(record, message);
  };
  co_await parts_.history.update(recordId, change);
  if (alive.expired())
    co_return;
  parts_.history.clearProgress(recordId);
  submit(elapsedSince(start), kProviderLatency, kTranscriptionStage,
         QStringLiteral("meeting_no_speech"));
  showFailure(LocalizedMessage::keyed(message));
}

void DefaultMeetingWorkflow::showFailure(const LocalizedMessage& message) {
  // The overlay belongs to whatever is being recorded or delivered. Only an idle recorder lets the
  // failure take it; otherwise the failure appears as a toast without a set display time.
  if (std::holds_alternative<RecorderIdle>(parts_.host.state()->recorderState)) {
    parts_.host.showOverlay(OverlayFailed{message});
    return;
  }
  parts_.host.presentToast(
      ToastItem(message, LocalizedMessage::keyed(QStringLiteral("uiMeetingTranscriptionFailed"))),
      std::nullopt);
}

void DefaultMeetingWorkflow::updateProgress(const QString& recordId,
                                            std::optional<MeetingTranscriptionProgress> progress) {
  // Progress that arrives late is ignored: once the record is completed, failed or deleted it must
  // not look as if it were still being transcribed.
  const std::optional<HistoryRecord> record = parts_.history.record(recordId);
  if (!record || record->meetingTranscriptionStatus != MeetingTranscriptionStatus::transcribing)
    return;
  parts_.history.setProgress(recordId, std::move(progress));
}

QCoro::Task<void> DefaultMeetingWorkflow::generateMinutes(QString recordId) {
  const std::weak_ptr<const bool> alive = alive_;
  // Works from the stored record, not from the caller's data, so the automatic run and a retry
  // behave alike. Transcript and minutes options both come from it, and a record without a
  // completed transcript is left alone.
  const std::optional<HistoryRecord> record = parts_.history.record(recordId);
  if (!record || record->meetingTranscriptionStatus != MeetingTranscriptionStatus::completed)
    co_return;
  const std::chrono::microseconds start = parts_.clock.monotonic();
  std::exception_ptr failure;
  try {
    SpeechTextEnvelope source = envelopeOfRecord(*record);
    MeetingMinutesGenerationOptions options = minutesOptionsOf(*record);
    const MeetingMinutes minutes =
        co_await parts_.minutes.generateMinutes(std::move(source), std::move(options));
    // The record may have been deleted while the minutes were made; they are then dropped, with no
    // update and no diagnostic.
    if (alive.expired() || !parts_.history.record(recordId))
      co_return;
    const QString title = trimWhitespaceAndNewlines(minutes.title);
    const bool useTitle = minutes.isModelGenerated && isUsableMeetingTitle(title);
    const RecordChange change = [&minutes, &title, useTitle](const HistoryRecord& current) {
      HistoryRecord next = current;
      if (useTitle)
        next.meetingTitle = title;
      next.summary = minutes.summary;
      next.todos = minutes.todos;
      next.meetingMinutesStatus = MeetingMinutesStatus::completed;
      next.meetingMinutesError.clear();
      return next;
    };
    const std::optional<HistoryRecord> updated = co_await parts_.history.update(recordId, change);
    if (alive.expired() || !updated)
      co_return;
    parts_.history.setLatestResult(Shared<SpeechTextEnvelope>::of(envelopeOfRecord(*updated)),
                                   Shared<HistoryRecord>::of(*updated));
    submit(elapsedSince(start), kProviderLatency, kMinutesStage, std::nullopt);
  } catch (const std::exception&) {
    // Covers the update as well as the generation: an exception from either one marks the minutes
    // as failed below.
    failure = std::current_exception();
  }
  if (!failure || alive.expired())
    co_return;
  if (interruptedByQuit(recordId, QStringLiteral("MeetingMinutes"), failure))
    co_return;
  log_.severe(QStringLiteral("Lumeth MeetingMinutesFailure record=") + recordId +
              QStringLiteral(", error=") + errorText(failure));
  const QString error = storedError(failure);
  if (parts_.history.record(recordId)) {
    const RecordChange change = [&error](const HistoryRecord& current) {
      HistoryRecord next = current;
      // Only the status and the error change. The transcript and any earlier summary stay, and the
      // failure is not shown in the overlay or as a toast.
      next.meetingMinutesStatus = MeetingMinutesStatus::failed;
      next.meetingMinutesError = error;
      return next;
    };
    co_await parts_.history.update(recordId, change);
    if (alive.expired())
      co_return;
  }
  submit(elapsedSince(start), kProviderLatency, kMinutesStage,
         QStringLiteral("meeting_minutes_failed"));
}

QCoro::Task<void> DefaultMeetingWorkflow::minutesRun(QString recordId, RunToken token) {
  // Gives a minutes retry its own count for drained. Automatic minutes run inside transcribe and
  // are covered by the token there.
  const RunToken running = std::move(token);
  co_await generateMinutes(std::move(recordId));
}

QCoro::Task<bool> DefaultMeetingWorkflow::retryTranscription(QString recordId, QStringList keyTerms,
                                                             bool speakerLabels, bool streaming) {
  const std::weak_ptr<const bool> alive = alive_;
  const std::optional<HistoryRecord> record = parts_.history.record(recordId);
  // False means that nothing was started or changed: no such meeting, work already under way for
  // it, or no recording to send.
  if (!record || !record->isMeeting() ||
      record->meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing ||
      record->meetingMinutesStatus == MeetingMinutesStatus::generating ||
      record->audioFilePath.isEmpty())
    co_return false;
  // The recording's path comes from the history file, which anyone can edit: only a recording
  // of our own folder is sent, and by its resolved path.
  const std::optional<QString> audio =
      canonicalRecordingPath(record->audioFilePath, parts_.paths.recordingsDir());
  if (!audio) {
    log_.warning(QStringLiteral("meeting transcription retry refused for ") + recordId +
                 QStringLiteral(": its recording is not a file in the recordings folder"));
    // The refusal is stored as a failed transcription and answered with true, since the record did
    // change. Nothing of the workflow is used after this wait, so no alive_ check follows.
    const RecordChange refuse = [](const HistoryRecord& current) {
      return withTranscriptionFailure(current, QString::fromLatin1(kRecordingRefusedMessage));
    };
    co_await parts_.history.update(recordId, refuse);
    co_return true;
  }
  const RecordChange restart = &withTranscriptionRestarted;
  // The status is written before the run starts. It makes a second retry return false from here
  // on, and lets updateProgress accept the new stream's events.
  co_await parts_.history.update(recordId, restart);
  if (alive.expired())
    co_return true;
  // Progress left over from an earlier attempt is reset for a stream and removed for a job, which
  // reports none.
  if (streaming)
    parts_.history.setProgress(recordId, MeetingTranscriptionProgress{});
  else
    parts_.history.clearProgress(recordId);

  // The resolved path is used instead of the one in the record. The length is left at zero because
  // transcribeSteps reads it only for the announcement, which a retry does not make.
  MeetingRecording recording{*audio, Duration::zero(), formatOfRecording(*audio)};
  MeetingEnqueueContext context;
  context.speakerLabels = speakerLabels;
  context.automaticMinutes = false;  // minutes are retried on their own
  context.streaming = streaming;
  context.keyTerms = std::move(keyTerms);
  context.minutesOptions = minutesOptionsOf(*record);
  startInBackground(
      transcribe(recordId, std::move(recording), std::move(context), true, RunToken(runs_)),
      QStringLiteral("meeting transcription retry failed"));
  co_return true;
}

QCoro::Task<bool> DefaultMeetingWorkflow::retryMinutes(QString recordId, QString customInstructions,
                                                       QString customTemplate,
                                                       MeetingMinutesTemplate minutesTemplate) {
  const std::weak_ptr<const bool> alive = alive_;
  const std::optional<HistoryRecord> record = parts_.history.record(recordId);
  MeetingMinutesGenerationOptions options;
  options.minutesTemplate = minutesTemplate;
  options.rawInstructions = std::move(customInstructions);
  options.rawTemplate = std::move(customTemplate);
  // The options are checked before the record is touched, so invalid ones leave the earlier
  // minutes and their settings as they were.
  if (!record || !record->isMeeting() ||
      record->meetingTranscriptionStatus != MeetingTranscriptionStatus::completed ||
      !options.isValid())
    co_return false;
  // The new options reach the run through the record: generateMinutes reads them back with
  // minutesOptionsOf. They must therefore be stored before minutesRun is started, and the earlier
  // summary stays until new minutes replace it.
  const RecordChange change = [&options](const HistoryRecord& current) {
    HistoryRecord next = current;
    next.meetingMinutesTemplate = meeting_minutes_template::rawValue(options.minutesTemplate);
    next.meetingMinutesCustomPrompt = options.sanitizedCustomInstructions();
    next.meetingMinutesCustomTemplate = options.sanitizedCustomTemplate();
    next.meetingMinutesStatus = MeetingMinutesStatus::generating;
    next.meetingMinutesError.clear();
    return next;
  };
  co_await parts_.history.update(recordId, change);
  if (alive.expired())
    co_return true;
  startInBackground(minutesRun(recordId, RunToken(runs_)),
                    QStringLiteral("meeting minutes retry failed"));
  co_return true;
}

QCoro::Task<int> DefaultMeetingWorkflow::backfillMissingMeetingTitles() {
  const std::weak_ptr<const bool> alive = alive_;
  int filled = 0;
  // The list is a snapshot, and the candidates are handled one after another with a wait for each.
  // A record deleted since then is skipped when it is looked up again.
  const QList<HistoryRecord> candidates = parts_.history.titleBackfillCandidates();
  for (const HistoryRecord& candidate : candidates) {
    const std::optional<HistoryRecord> record = parts_.history.record(candidate.id);
    if (!record)
      continue;
    std::optional<MeetingMinutes> minutes;
    std::optional<QString> failure;
    SpeechTextEnvelope source = envelopeOfRecord(*record);
    MeetingMinutesGenerationOptions options = minutesOptionsOf(*record);
    try {
      minutes = co_await parts_.minutes.generateMinutes(std::move(source), std::move(options));
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
    if (alive.expired())
      co_return filled;
    // One failure does not end the pass. With three candidates, one failing, one getting an
    // unusable title and one updated, the result is 1.
    if (failure) {
      log_.fine(QStringLiteral("meeting title backfill skipped ") + candidate.id +
                QStringLiteral(": ") + *failure);
      continue;
    }
    const QString title = trimWhitespaceAndNewlines(minutes->title);
    if (!minutes->isModelGenerated || !isUsableMeetingTitle(title))
      continue;
    const RecordChange change = [&title](const HistoryRecord& current) {
      HistoryRecord next = current;
      next.meetingTitle = title;
      return next;
    };
    const std::optional<HistoryRecord> updated =
        co_await parts_.history.update(candidate.id, change);
    // When the workflow is gone the pass ends with the count so far, and a title stored by this
    // last update is not included.
    if (alive.expired())
      co_return filled;
    if (updated)
      ++filled;
  }
  co_return filled;
}

Duration DefaultMeetingWorkflow::elapsedSince(std::chrono::microseconds start) const {
  return Duration(parts_.clock.monotonic() - start);
}

void DefaultMeetingWorkflow::submit(std::optional<Duration> elapsed, const QString& event,
                                    int stage, std::optional<QString> safeErrorCode,
                                    std::optional<double> audioSeconds) {
  if (!parts_.submitDiagnostic)
    return;
  // Metrics are doubles, so stage 3 is sent as 3.0. The audio length is added only when it is
  // given, which enqueueRecording alone does.
  DiagnosticMetrics metrics{{QStringLiteral("processing_stage"), double(stage)}};
  if (audioSeconds)
    metrics.insert(QStringLiteral("audio_seconds"), *audioSeconds);
  parts_.submitDiagnostic(elapsed, event, metrics, std::move(safeErrorCode));
}

}  // namespace orvane

/*
 * Runs a meeting's recording from the permission check to the decision about its file, and keeps
 * the host's recorder state, overlay, elapsed time and input level in step with it. start opens
 * the capture and connects its signals, pause and resume bound the measured intervals, and stop or
 * finalizeForShutdown takes session_ out before waiting for the capture to close. session_ marks
 * an open meeting: once it is empty, ticks, a second stop and a resumed pause step aside. Weak
 * handles to alive_ tell a resumed coroutine whether this object still exists.
 */
#include "core/src/meeting/default_meeting_session.h"

#include <QDir>
#include <QFileInfo>

#include "core/src/audio/audio_discard_reason.h"
#include "core/src/audio/audio_duration_policy.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/empty_recording_policy.h"
#include "core/src/meeting/meeting_duration_limit.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/microphone_block.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/detach.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

namespace {

constexpr RecordingMode kMode = RecordingMode::multiSpeaker;
constexpr AudioFileFormat kFormat = AudioFileFormat::flacMono16k;

// No recording interval reached 400 ms.
class NoActiveRecordingException final : public OrvaneException {
 public:
  static constexpr const char* kMessageKey = "uiNoActiveRecordingWasFound";
  NoActiveRecordingException() : OrvaneException(QString::fromLatin1(kMessageKey)) {}
  QString toString() const override {
    return QStringLiteral("NoActiveRecording(") + message() + u')';
  }
};

// Every failure in the person's words (the microphone's by its kind, a file's by its cause);
// the failure's own text goes to the log.
LocalizedMessage failureMessage(const std::exception& failure) {
  if (dynamic_cast<const NoActiveRecordingException*>(&failure))
    return LocalizedMessage::keyed(QString::fromLatin1(NoActiveRecordingException::kMessageKey));
  return failureWording(failure);
}

QString errorText(const std::exception& failure) {
  return QString::fromUtf8(failure.what());
}

// Paused is not counted here; start recognises a paused meeting of its own by session_.
bool recordsOrProcesses(const RecorderState& state) {
  return std::holds_alternative<RecorderRecording>(state) ||
         std::holds_alternative<RecorderProcessing>(state);
}

// `path` with its extension replaced by `extension`.
QString withExtension(const QString& path, const QString& extension) {
  // Only the last extension is replaced: "a.b.flac" with "wav" gives "a.b.wav" in the same folder.
  // The extension is passed without its dot.
  const QFileInfo info(path);
  return info.dir().filePath(info.completeBaseName() + u'.' + extension);
}

}  // namespace

DefaultMeetingSession::DefaultMeetingSession(RecordingHost& host, MeetingHooks hooks,
                                             MeetingSessionParts parts)
    : host_(host), hooks_(std::move(hooks)), parts_(std::move(parts)) {}

// The tick and both signal handlers call back through this, and a coroutine waiting on the capture
// may hold it longer than this object lives. They are therefore cut off here; destroying alive_
// then tells waiting coroutines to stop.
DefaultMeetingSession::~DefaultMeetingSession() {
  tick_.cancel();
  microphoneNotice_.cancel();
  dropLevelSubscription();
}

// Closed intervals plus the running one. With 60 s accumulated and the capture resumed 5 s ago
// this gives 65 s; while paused it stays at 60 s. intervalStart_ has to be on the clock's
// monotonic scale, also when it comes from the capture's startedAt.
Duration DefaultMeetingSession::elapsed() const {
  if (!session_ || session_->isPaused())
    return accumulated_;
  return accumulated_ + (parts_.clock.monotonic() - intervalStart_);
}

bool DefaultMeetingSession::allowEmptyUpload() const {
  // Without the hook, empty recordings are not allowed through.
  return hooks_.allowEmptyUpload && hooks_.allowEmptyUpload();
}

void DefaultMeetingSession::dropLevelSubscription() {
  QObject::disconnect(levelSubscription_);
  levelSubscription_ = {};
  QObject::disconnect(deviceSubscription_);
  deviceSubscription_ = {};
}

void DefaultMeetingSession::endAfterLoss(const AudioDeviceEvent& event) {
  // Raising lost_ before the stop is started keeps a further fatal event from starting another
  // one. A stop already under way finishes the meeting by itself.
  if (!session_ || stopping_ || lost_)
    return;
  lost_ = true;
  log_.warning(QStringLiteral("Lumeth Meeting recording ended by the capture: ") + event.detail);
  detach(stopAfterLoss(event), log_, QStringLiteral("meeting stop after a capture loss failed"));
}

QCoro::Task<void> DefaultMeetingSession::stopAfterLoss(AudioDeviceEvent event) {
  const std::weak_ptr<const bool> alive = alive_;
  // Cleared first because stop raises it only when it keeps a file. Through the hook no report
  // comes back here, so this flag is how the outcome is learned.
  lastStopKept_ = false;
  if (hooks_.stopAtMaximumDuration)
    co_await hooks_.stopAtMaximumDuration();
  else
    co_await stop();
  if (alive.expired())
    co_return;
  lost_ = false;
  // After the stop and the hand-over of what was kept, which show their own states: a kept
  // meeting is being transcribed, and says why it stopped meanwhile.
  const LocalizedMessage notice =
      recordingStoppedWording(event, parts_.paths.recordingsDir(), lastStopKept_);
  host_.setErrorMessage(notice);
  if (lastStopKept_)
    host_.showOverlay(OverlayProcessing{kMode, notice});
  else
    host_.showOverlay(OverlayFailed{notice});
}

void DefaultMeetingSession::followMicrophone(const QString& microphone) {
  log_.info(QStringLiteral("Lumeth Meeting records from another microphone now"));
  // A paused or stopping meeting's capsule says so: that stays.
  if (!session_ || stopping_ || lost_ || session_->isPaused())
    return;
  microphoneNotice_.say(microphone, OverlayListening{kMode});
}

// Hands the capture over to the caller, who has to stop or cancel it. The signals are cut first,
// so a level sent while the capture closes cannot overwrite the zero the callers publish. Null
// when no meeting is open.
std::shared_ptr<AudioCaptureSession> DefaultMeetingSession::takeSession() {
  tick_.cancel();
  microphoneNotice_.cancel();
  dropLevelSubscription();
  return std::exchange(session_, nullptr);
}

QCoro::Task<bool> DefaultMeetingSession::start() {
  if (host_.isShuttingDown() || session_ || recordsOrProcesses(host_.state()->recorderState))
    co_return false;
  const std::weak_ptr<const bool> alive = alive_;
  // A cancel raises generation_ even when no capture is open yet. If this start noted 4 and finds
  // 5 after a wait, it was cancelled and gives up.
  const quint64 generation = generation_;
  co_await host_.refreshPermissions();
  if (alive.expired() || generation != generation_)
    co_return false;
  if (const std::optional<MicrophoneBlock> block = microphoneBlock(host_.permissionState())) {
    host_.setErrorMessage(block->error);
    host_.setRecorderState(RecorderFailed{block->error});
    host_.showOverlay(OverlayFailed{block->capsule});
    co_return false;
  }

  // Reset only once the microphone is known to be available. stop leaves stopping_ raised, and the
  // ticks of the new meeting would return early if it were not lowered here.
  accumulated_ = Duration::zero();
  usableIntervals_.clear();
  stopping_ = false;
  host_.setErrorMessage(std::nullopt);
  host_.setElapsed(Duration::zero());

  try {
    const QString path = AudioRecordingFiles::pathFor(parts_.paths.recordingsDir(), kFormat, kMode,
                                                      parts_.clock.now());
    std::shared_ptr<AudioCaptureSession> session =
        co_await parts_.capture.start(kFormat, kMode, path, false);
    // The new capture is not in session_ yet, so cancel could not reach it and it has to be
    // cancelled here. The logger is built afresh because log_ may be gone with this object.
    if (alive.expired() || generation != generation_) {
      // Cancelled (or gone) while the capture was opening: nobody wants this recording.
      detach(session->cancel(), Logger(QStringLiteral("orvane.meeting")),
             QStringLiteral("abandoned meeting capture cancel failed"));
      co_return false;
    }
    session_ = std::move(session);
    requestedPath_ = path;
    // Counted from the capture's own start, so audio recorded before this coroutine resumed is
    // part of the first interval.
    intervalStart_ = session_->startedAt();
    levelSubscription_ = QObject::connect(session_.get(), &AudioCaptureSession::levelChanged,
                                          [this](double level) { host_.setInputLevel(level); });
    deviceSubscription_ = QObject::connect(
        session_.get(), &AudioCaptureSession::deviceEvent, [this](const AudioDeviceEvent& event) {
          if (event.fatal)
            endAfterLoss(event);
          else if (event.kind == AudioDeviceEventKind::sourceChanged)
            followMicrophone(event.source);
        });
    // stop and togglePause act only while this mode is set, so it has to be published before the
    // user can use either.
    host_.setActiveRecordingMode(kMode);
    host_.setRecorderState(RecorderRecording{kMode});
    startTicking();
    host_.showOverlay(OverlayListening{kMode});
    co_return true;
  } catch (const std::exception& failure) {
    if (alive.expired())
      co_return false;
    log_.warning(QStringLiteral("meeting capture start failed: ") + errorText(failure));
    recoverFromTerminalFailure(failureMessage(failure));
  }
  co_return false;
}

void DefaultMeetingSession::startTicking() {
  tick_.arm(parts_.scheduler.periodic(kTickPeriod, [this] { tick(); }));
}

void DefaultMeetingSession::tick() {
  if (!session_ || stopping_)
    return;
  // The limit is compared with recorded time, pauses excluded: 50 minutes of recording with a
  // pause of 20 minutes counts as 50.
  const Duration now = elapsed();
  host_.setElapsed(now);
  if (!MeetingDurationLimit::isReached(now, parts_.maximumDuration))
    return;
  host_.showOverlay(
      OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiMeetingLimitReached"))});
  if (hooks_.stopAtMaximumDuration)
    detach(hooks_.stopAtMaximumDuration(), log_,
           QStringLiteral("meeting stop at the maximum length failed"));
}

void DefaultMeetingSession::closeInterval() {
  const std::chrono::microseconds now = parts_.clock.monotonic();
  // Each interval adds to the total, but only a long enough one is remembered as usable. Intervals
  // of 300 ms and 350 ms make 650 ms accumulated and leave usableIntervals_ empty. Moving
  // intervalStart_ to the same reading keeps time from being counted twice.
  const Duration interval = now - intervalStart_;
  accumulated_ += interval;
  if (AudioDurationPolicy::isSegmentUsable(interval))
    usableIntervals_.append(interval);
  intervalStart_ = now;
}

QCoro::Task<void> DefaultMeetingSession::pause() {
  // The local pointer keeps the capture alive across the wait and is compared with session_
  // afterwards, to notice that a stop or cancel took it.
  const std::shared_ptr<AudioCaptureSession> session = session_;
  if (!session || session->isPaused())
    co_return;
  const std::weak_ptr<const bool> alive = alive_;
  co_await session->pause();
  // A stop or cancel that came in meanwhile owns the meeting now.
  if (alive.expired() || session_ != session)
    co_return;
  // Closed after the capture has paused, so the time it took to pause counts as recorded. The last
  // tick may be up to 500 ms old, hence the exact total is published below.
  closeInterval();
  tick_.cancel();
  host_.setRecorderState(RecorderPaused{kMode});
  host_.setInputLevel(0);
  host_.setElapsed(accumulated_);
  host_.showOverlay(OverlayPaused{kMode});
}

QCoro::Task<void> DefaultMeetingSession::resume() {
  const std::shared_ptr<AudioCaptureSession> session = session_;
  if (!session || !session->isPaused())
    co_return;
  const std::weak_ptr<const bool> alive = alive_;
  co_await session->resume();
  if (alive.expired() || session_ != session)
    co_return;
  // Taken after the capture runs again, which leaves the whole pause out of the elapsed time.
  intervalStart_ = parts_.clock.monotonic();
  host_.setRecorderState(RecorderRecording{kMode});
  startTicking();
  host_.showOverlay(OverlayListening{kMode});
}

void DefaultMeetingSession::togglePause() {
  if (host_.activeRecordingMode() != kMode || !session_)
    return;
  const RecorderState recorder = host_.state()->recorderState;
  if (std::holds_alternative<RecorderRecording>(recorder))
    detach(pause(), log_, QStringLiteral("meeting pause failed"));
  else if (std::holds_alternative<RecorderPaused>(recorder))
    detach(resume(), log_, QStringLiteral("meeting resume failed"));
}

QCoro::Task<MeetingStopReport> DefaultMeetingSession::stop() {
  if (host_.activeRecordingMode() != kMode || !session_)
    co_return MeetingStopReport{};
  // Taken out before the first wait: a tick or a second stop meanwhile finds nothing to do.
  stopping_ = true;
  const std::shared_ptr<AudioCaptureSession> session = takeSession();
  host_.setInputLevel(0);
  host_.setActiveRecordingMode(std::nullopt);
  // A paused meeting had its last interval closed by pause; closing again would count the pause as
  // recording.
  if (!session->isPaused())
    closeInterval();
  // Decided now: a cancel during the stop (quit) clears the intervals, and must not turn a
  // meeting with audio into one to delete.
  const bool usableAudio = hasUsableAudio();

  const std::weak_ptr<const bool> alive = alive_;
  std::optional<AudioCaptureStopResult> stopped;
  std::optional<LocalizedMessage> stopFailure;
  try {
    stopped = co_await session->stop();
  } catch (const std::exception& failure) {
    log_.warning(QStringLiteral("meeting capture stop failed: ") + errorText(failure));
    stopFailure = failureMessage(failure);
  }
  if (alive.expired())
    co_return MeetingStopReport{};
  if (stopFailure) {
    Shared<MeetingRecording> kept = co_await salvageAfterFailedStop(session, accumulated_);
    if (alive.expired())
      co_return MeetingStopReport{};
    lastStopKept_ = kept.isSet();
    recoverFromTerminalFailure(
        LocalizedMessage::keyed(kept.isSet() ? QStringLiteral("recordingStopFailedKept")
                                             : QStringLiteral("recordingStopFailed")));
    co_return MeetingStopReport{MeetingStopOutcome::failed, std::move(kept)};
  }

  const Duration duration = stopped->duration;
  // From here the capture's own duration decides, not accumulated_. A recording that is both too
  // short and empty is reported as too short, because this test comes first.
  if (!AudioDurationPolicy::isLongEnough(duration, kMode)) {
    log_.info(logLine(AudioDiscardReason::meetingTooShort, duration));
    co_await discardAndNotify(stopped->path);
    co_return MeetingStopReport{MeetingStopOutcome::discardedTooShort, {}};
  }
  const bool emptyUploadAllowed = allowEmptyUpload();
  if (EmptyRecordingPolicy::discardsMeeting(stopped->frameCount, emptyUploadAllowed)) {
    log_.info(EmptyRecordingPolicy::logLine(duration));
    co_await discardAndNotify(stopped->path);
    co_return MeetingStopReport{MeetingStopOutcome::emptyRecording, {}};
  }
  // Only a known count of zero is logged; an absent frame count is not taken for an empty
  // recording.
  if (stopped->frameCount && *stopped->frameCount < 1) {
    log_.warning(
        QStringLiteral("Lumeth MeetingEmptyRecordingAllowed reason=empty_recording, key=") +
        settings_registry::meetingAllowEmptyUpload.name + QStringLiteral(", audio=") +
        discardedAudioSeconds(duration));
  }
  if (usableAudio) {
    lastStopKept_ = true;
    co_return MeetingStopReport{
        MeetingStopOutcome::recorded,
        Shared<MeetingRecording>::of(MeetingRecording{stopped->path, duration, stopped->format})};
  }
  // The file is long enough in total, but no single interval was usable, as when it is made up of
  // 300 ms pieces. It is deleted and reported as a failure.
  co_await deleteRecording(stopped->path);
  if (alive.expired())
    co_return MeetingStopReport{};
  recoverFromTerminalFailure(failureMessage(NoActiveRecordingException()));
  co_return MeetingStopReport{MeetingStopOutcome::noUsableAudio, {}};
}

QCoro::Task<void> DefaultMeetingSession::discardAndNotify(QString path) {
  const std::weak_ptr<const bool> alive = alive_;
  co_await deleteRecording(std::move(path));
  if (alive.expired())
    co_return;
  host_.setErrorMessage(std::nullopt);
  host_.setRecorderState(RecorderIdle{});
  // The notice shows where the user was looking: in the floating overlay (a meeting is usually
  // stopped by its shortcut while the main window is hidden), and as the main window's toast.
  const ToastItem notice = OrvaneToasts::meetingTooShort();
  host_.showOverlay(OverlayFailed{notice.message});
  host_.presentToast(notice, OrvaneToasts::kMeetingTooShortTime);
}

QCoro::Task<void> DefaultMeetingSession::deleteRecording(QString path) {
  // An empty path or a missing hook means there is nothing to do. A failed delete is only logged,
  // so callers still reach their idle state; the separate logger works even if this object went
  // away during the wait.
  if (path.isEmpty() || !hooks_.deleteRecording)
    co_return;
  try {
    co_await hooks_.deleteRecording(std::move(path));
  } catch (const std::exception& failure) {
    Logger(QStringLiteral("orvane.meeting"))
        .warning(QStringLiteral("meeting audio delete failed: ") + errorText(failure));
  }
}

void DefaultMeetingSession::recoverFromTerminalFailure(const LocalizedMessage& message) {
  // After stop the capture is already taken out and nothing is cancelled here. Otherwise the
  // cancel runs detached, so the host returns to idle without waiting for it.
  if (const std::shared_ptr<AudioCaptureSession> session = takeSession())
    detach(session->cancel(), log_, QStringLiteral("meeting capture cancel failed"));
  usableIntervals_.clear();
  accumulated_ = Duration::zero();
  host_.setActiveRecordingMode(std::nullopt);
  host_.setInputLevel(0);
  host_.setRecorderState(RecorderIdle{});
  host_.setErrorMessage(message);
  host_.showOverlay(OverlayFailed{message});
}

std::optional<MeetingRecording> DefaultMeetingSession::leftRecording(Duration duration) const {
  if (requestedPath_.isEmpty())
    return std::nullopt;
  // The capture may record in WAV where FLAC was asked for, under the same name.
  const QStringList candidates = {
      requestedPath_, withExtension(requestedPath_, AudioRecordingFiles::extensionFor(
                                                        AudioFileFormat::wavPcm16Mono16k))};
  for (const QString& candidate : candidates) {
    // The first regular file with content wins, so the requested path is preferred to the WAV
    // beside it. An empty file counts as no recording.
    const QFileInfo info(candidate);
    if (!info.isFile() || info.size() == 0)
      continue;
    std::optional<AudioFileFormat> format;
    if (const auto name = AudioRecordingFiles::parse(candidate))
      format = name->format;
    return MeetingRecording{candidate, duration, format};
  }
  return std::nullopt;
}

QCoro::Task<Shared<MeetingRecording>> DefaultMeetingSession::salvageAfterFailedStop(
    std::shared_ptr<AudioCaptureSession> session, Duration duration) {
  const std::optional<MeetingRecording> left = leftRecording(duration);
  // The duration is the session's own measurement, since a failed stop returned none. When the
  // file is kept the capture is deliberately not cancelled, because a cancel discards its file.
  if (left && AudioDurationPolicy::isLongEnough(duration, kMode)) {
    log_.warning(QStringLiteral("keeping the meeting recording as a failed meeting: ") +
                 left->toString());
    co_return Shared<MeetingRecording>::of(*left);
  }
  // Nothing worth keeping: what the capture left goes as a too-short meeting would.
  detach(session->cancel(), Logger(QStringLiteral("orvane.meeting")),
         QStringLiteral("meeting capture cancel failed"));
  if (left)
    co_await deleteRecording(left->path);
  co_return Shared<MeetingRecording>();
}

QCoro::Task<void> DefaultMeetingSession::cancel() {
  // Raised before the first wait and also without an open capture, so that a start still waiting
  // for permissions or for the capture finds out.
  ++generation_;
  const std::weak_ptr<const bool> alive = alive_;
  if (const std::shared_ptr<AudioCaptureSession> session = takeSession())
    co_await session->cancel();
  if (alive.expired())
    co_return;
  accumulated_ = Duration::zero();
  usableIntervals_.clear();
  host_.setActiveRecordingMode(std::nullopt);
  host_.setInputLevel(0);
  host_.setRecorderState(RecorderIdle{});
}

QCoro::Task<Shared<MeetingRecording>> DefaultMeetingSession::finalizeForShutdown() {
  if (!session_)
    co_return Shared<MeetingRecording>();
  stopping_ = true;
  const std::shared_ptr<AudioCaptureSession> session = takeSession();
  host_.setInputLevel(0);
  host_.setActiveRecordingMode(std::nullopt);
  host_.setRecorderState(RecorderIdle{});
  if (!session->isPaused())
    closeInterval();

  const std::weak_ptr<const bool> alive = alive_;
  std::optional<AudioCaptureStopResult> stopped;
  bool stopFailed = false;
  try {
    stopped = co_await session->stop();
  } catch (const std::exception& failure) {
    log_.warning(QStringLiteral("meeting finalize during shutdown failed: ") + errorText(failure));
    stopFailed = true;
  }
  if (alive.expired())
    co_return Shared<MeetingRecording>();
  // Copied before the total is cleared, because salvaging after a failed stop still needs it.
  const Duration measured = accumulated_;
  usableIntervals_.clear();
  accumulated_ = Duration::zero();
  if (stopFailed)
    co_return co_await salvageAfterFailedStop(session, measured);

  const Duration duration = stopped->duration;
  // Unlike stop, this does not ask for a usable interval: total length and frames decide. Nothing
  // is shown to the user either; the caller gets the recording or an empty result. When both
  // reasons for discarding apply, the empty one is logged.
  const bool empty = EmptyRecordingPolicy::discardsMeeting(stopped->frameCount, allowEmptyUpload());
  if (AudioDurationPolicy::isLongEnough(duration, kMode) && !empty) {
    log_.info(QStringLiteral("Lumeth MeetingInterrupted reason=shutdown, audio=") +
              discardedAudioSeconds(duration));
    co_return Shared<MeetingRecording>::of(
        MeetingRecording{stopped->path, duration, stopped->format});
  }
  log_.info(empty ? EmptyRecordingPolicy::logLine(duration)
                  : logLine(AudioDiscardReason::meetingTooShort, duration));
  co_await deleteRecording(stopped->path);
  co_return Shared<MeetingRecording>();
}

}  // namespace orvane

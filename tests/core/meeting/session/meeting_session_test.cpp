// Meetings recorded by the session over a meeting microphone and a system-audio recorder that
// write WAV files into temporary folders, on virtual time, reporting to a fake coordinator.

#include <gtest/gtest.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/history/managed_audio.h"
#include "core/src/meeting/default_meeting_session.h"
#include "core/src/meeting/meeting_duration_limit.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/ports/audio_capture_exception.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_meeting_capture.h"
#include "tests/support/fake_recording_host.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_system_audio_recorder.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

constexpr int kRate = 16000;
constexpr RecordingMode kMeeting = RecordingMode::multiSpeaker;

// A block of equal samples, so a mix can be checked by adding two values. Seven seconds give 7 *
// 16000 = 112000 samples.
std::vector<int16_t> constant(std::chrono::seconds length, int16_t value) {
  return std::vector<int16_t>(static_cast<size_t>(length.count() * kRate), value);
}

// A file that cannot be opened gives no samples, so a comparison fails instead of the test
// crashing.
std::vector<int16_t> samplesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return readPcm16MonoWav(file.readAll());
}

// Equal intervals followed by an optional tail: repeated(300ms, 17, {400ms}) gives eighteen
// intervals, the last one longer.
std::vector<Millis> repeated(Millis interval, size_t count, std::vector<Millis> tail = {}) {
  std::vector<Millis> intervals(count, interval);
  intervals.insert(intervals.end(), tail.begin(), tail.end());
  return intervals;
}

class MeetingSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(paths.isValid());
    ASSERT_TRUE(systemAudioFolder.isValid());
    // One second of sound by default, so a test that does not care about the audio still gets a
    // file that is not empty.
    capture.micSamples = constant(1s, 1000);
  }

  // The session, built on first use with the limit the test set.
  DefaultMeetingSession& meeting() {
    if (!session_) {
      MeetingHooks hooks;
      // Read at each call, so a test may change it at any time. The maximum duration is handed
      // over when the session is built and has to be set before the first call of meeting().
      hooks.allowEmptyUpload = [this] { return allowEmptyUpload; };
      // The lambda is not a coroutine itself. It passes the fixture to a static one as a
      // parameter, which lives in the coroutine frame, whereas a lambda's captures would not be
      // kept there.
      hooks.deleteRecording = [this](QString path) { return deleteRecording(this, path); };
      hooks.stopAtMaximumDuration = [this] { return stopAtLimit(this); };
      session_ = std::make_unique<DefaultMeetingSession>(
          host, std::move(hooks),
          MeetingSessionParts{capture, paths, clock, scheduler, maximumDuration});
    }
    return *session_;
  }
  // The history's managed delete, over the real recordings folder.
  static QCoro::Task<HistoryAudioDeletionResult> deleteRecording(MeetingSessionTest* self,
                                                                 QString path) {
    // Noted before the delete runs, so the list shows what the session asked for whatever the
    // outcome.
    self->deleted << path;
    co_return deleteManagedAudio(self->paths.recordingsDir(), path);
  }
  // What the coordinator does at the limit: stop the meeting.
  static QCoro::Task<void> stopAtLimit(MeetingSessionTest* self) {
    // Calls back into the session that invoked the hook, so the session must allow a stop from
    // within it.
    const MeetingStopReport report = co_await self->meeting().stop();
    self->limitStops.push_back(report);
  }

  // A failed ASSERT leaves only this helper, and the calling test goes on after it.
  void startMeeting() { ASSERT_TRUE(runTask(meeting().start())); }
  // Records the intervals, pausing 100 ms between them.
  void record(const std::vector<Millis>& intervals) {
    // The pause comes before each interval but the first, so the meeting is still recording on
    // return. Pauses add nothing to the recorded time: twenty intervals of 300 ms make 6 s.
    for (size_t i = 0; i < intervals.size(); ++i) {
      if (i > 0) {
        runTask(meeting().pause());
        clock.advance(100ms);
        runTask(meeting().resume());
      }
      clock.advance(intervals[i]);
    }
  }
  // Needs a capture that has been opened, since it asks the latest one for its path.
  QString micPath() const { return capture.lastSession()->micPath(); }
  // No toast gives an empty optional, which the case tables compare with directly.
  std::optional<QString> lastToastTitle() const {
    if (host.toasts.isEmpty())
      return std::nullopt;
    return host.toasts.last().item.title.messageKey;
  }

  // Order matters here: the clock is built on the scheduler, and the capture on the clock, the
  // folder and the system-audio recorder.
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  test::FakeAppPaths paths;
  QTemporaryDir systemAudioFolder;
  test::FakeSystemAudioRecorder systemAudio;
  test::FakeMeetingCapture capture{clock, systemAudioFolder.path(), &systemAudio};
  test::FakeRecordingHost host;
  std::optional<Duration> maximumDuration = MeetingDurationLimit::fromMinutes(180);
  bool allowEmptyUpload = false;
  QStringList deleted;
  // Filled through the maximum-duration hook, which the session also calls when the capture ends
  // by itself.
  std::vector<MeetingStopReport> limitStops;

 private:
  // Declared last, so it is destroyed first, while the host, capture and clock it works with still
  // exist.
  std::unique_ptr<DefaultMeetingSession> session_;
};

TEST_F(MeetingSessionTest, RecordsPausesResumesAndHandsOnTheMixedRecording) {
  // Seven seconds match the 3 s and 4 s recorded on either side of the pause.
  capture.micSamples = constant(7s, 1000);
  capture.systemSamples = constant(7s, 2000);
  startMeeting();
  EXPECT_EQ(host.recorder, RecorderState(RecorderRecording{kMeeting}));
  EXPECT_EQ(host.overlay(), OverlayState(OverlayListening{kMeeting}));
  EXPECT_EQ(host.mode, kMeeting);
  EXPECT_EQ(host.permissionRefreshes, 1);
  // value(0) gives an empty string if nothing was requested, so the checks below fail without
  // reading past the list.
  const QString requested = capture.requestedPaths.value(0);
  EXPECT_EQ(QFileInfo(requested).path(), paths.recordingsDir());
  // The name asked for is FLAC, but this capture writes WAV, and the kept recording reports the
  // format it really has.
  EXPECT_EQ(AudioRecordingFiles::parse(requested),
            (AudioRecordingFileName{kMeeting, AudioFileFormat::flacMono16k}));
  ASSERT_EQ(systemAudio.started.size(), 1);

  capture.lastSession()->emitLevel(0.4);
  EXPECT_EQ(host.inputLevel, 0.4);
  clock.advance(3s);
  EXPECT_EQ(host.elapsed, Duration(3s));

  meeting().togglePause();
  EXPECT_EQ(host.recorder, RecorderState(RecorderPaused{kMeeting}));
  EXPECT_EQ(host.overlay(), OverlayState(OverlayPaused{}));
  // The level was 0.4 before the pause and must not stay on display.
  EXPECT_EQ(host.inputLevel, 0);
  EXPECT_TRUE(systemAudio.isPaused());
  // Virtual time passes for the clock but not for the meeting: after ten minutes the elapsed time
  // is still 3 s.
  clock.advance(10min);
  EXPECT_EQ(host.elapsed, Duration(3s));  // frozen while paused
  EXPECT_EQ(meeting().elapsed(), Duration(3s));

  meeting().togglePause();
  EXPECT_EQ(host.recorder, RecorderState(RecorderRecording{kMeeting}));
  EXPECT_EQ(host.overlay(), OverlayState(OverlayListening{kMeeting}));
  clock.advance(4s);
  EXPECT_EQ(host.elapsed, Duration(7s));

  const MeetingStopReport report = runTask(meeting().stop());
  // Has to end the test on failure, because the recording read next is set only when one was kept.
  ASSERT_EQ(report.outcome, MeetingStopOutcome::recorded);
  const MeetingRecording& kept = report.recording.get();
  EXPECT_EQ(kept.duration, Duration(7s));
  EXPECT_EQ(kept.format, AudioFileFormat::wavPcm16Mono16k);
  EXPECT_EQ(QFileInfo(kept.path).path(), paths.recordingsDir());
  EXPECT_TRUE(QFileInfo(kept.path).fileName().startsWith(QStringLiteral("multiSpeaker-merged-")));
  // The two tracks are added sample by sample: 1000 + 2000 = 3000, for the full seven seconds.
  EXPECT_EQ(samplesOf(kept.path), constant(7s, 3000));
  // Both source files are gone once the merged one exists. They do not go through the delete hook,
  // as the empty list below shows.
  EXPECT_FALSE(QFile::exists(micPath()));
  EXPECT_EQ(QDir(systemAudioFolder.path()).entryList(QDir::Files), QStringList());
  EXPECT_FALSE(meeting().holdsCapture());
  EXPECT_EQ(host.mode, std::nullopt);
  EXPECT_EQ(host.inputLevel, 0);
  EXPECT_TRUE(deleted.isEmpty());
  // The workflow takes over from here: the recorder is left for it to settle.
  EXPECT_EQ(host.recorder, RecorderState(RecorderRecording{kMeeting}));
}

// The intervals drive the clock and micLength fills the file, so a meeting can be long by time and
// still hold no audio. An empty optional means that no toast or no error is expected.
struct StopCase {
  const char* name;
  std::vector<Millis> intervals;
  std::chrono::seconds micLength;
  bool allowEmpty;
  MeetingStopOutcome outcome;
  std::optional<QString> toastTitle;
  std::optional<QString> errorKey;
};

// Test names show the case, not its bytes (padding is uninitialised).
void PrintTo(const StopCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

// The base is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class MeetingStopTest : public MeetingSessionTest,
                        public ::testing::WithParamInterface<StopCase> {};

TEST_P(MeetingStopTest, DecidesWhatToKeep) {
  const StopCase& c = GetParam();
  allowEmptyUpload = c.allowEmpty;
  capture.micSamples = constant(c.micLength, 500);
  startMeeting();
  record(c.intervals);
  // Capturing begins just before the stop, so lines logged at the start are not counted.
  const test::CapturedLog log(LogLevel::info);
  const MeetingStopReport report = runTask(meeting().stop());

  EXPECT_EQ(report.outcome, c.outcome);
  EXPECT_EQ(lastToastTitle(), c.toastTitle);
  if (c.toastTitle) {
    EXPECT_EQ(host.toasts.last().autoDismissAfter, Millis(5000));
    // Also in the overlay, which shows while the main window is hidden.
    EXPECT_EQ(host.overlay(), OverlayState(OverlayFailed{host.toasts.last().item.message}));
  }
  EXPECT_EQ(host.errorMessage ? host.errorMessage->messageKey : std::nullopt, c.errorKey);
  if (c.outcome == MeetingStopOutcome::recorded) {
    ASSERT_TRUE(report.recording.isSet());
    // No system audio is set in these cases, so there is nothing to mix and the microphone's own
    // file is handed on.
    EXPECT_EQ(report.recording->path, micPath());
    EXPECT_TRUE(QFile::exists(micPath()));
    EXPECT_TRUE(deleted.isEmpty());
  } else {
    EXPECT_FALSE(report.recording.isSet());
    // A refused recording goes through the history's delete, once, and the recorder returns to
    // idle because no workflow follows.
    EXPECT_EQ(deleted, QStringList{micPath()});
    EXPECT_FALSE(QFile::exists(micPath()));
    EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
  }
  // The notice appears once, and only when an empty file was really let through. Its 6.00s is the
  // time recorded by the clock, since the file holds no audio.
  EXPECT_EQ(log.lines()
                .filter(QStringLiteral("MeetingEmptyRecordingAllowed reason=empty_recording, "
                                       "key=lumeth.meeting.allow-empty-upload, audio=6.00s"))
                .size(),
            c.allowEmpty && c.micLength == 0s ? 1 : 0);
}

// The shortest meeting kept is 5 s, and 4.9 s is dropped. It also needs one unbroken stretch of
// 400 ms: 20 * 300 ms is 6 s and still fails, while 17 * 300 ms + 400 ms is 5.5 s and passes.
// Missing stretches are reported as an error, the other refusals as a toast.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingStopTest,
    ::testing::Values(StopCase{"TooShort",
                               {4900ms},
                               5s,
                               false,
                               MeetingStopOutcome::discardedTooShort,
                               QStringLiteral("uiRecordingIgnored"),
                               std::nullopt},
                      StopCase{"JustLongEnough",
                               {5000ms},
                               5s,
                               false,
                               MeetingStopOutcome::recorded,
                               std::nullopt,
                               std::nullopt},
                      StopCase{"EmptyFile",
                               {6000ms},
                               0s,
                               false,
                               MeetingStopOutcome::emptyRecording,
                               QStringLiteral("uiRecordingIgnored"),
                               std::nullopt},
                      StopCase{"EmptyFileAllowed",
                               {6000ms},
                               0s,
                               true,
                               MeetingStopOutcome::recorded,
                               std::nullopt,
                               std::nullopt},
                      StopCase{"NoIntervalOf400ms", repeated(300ms, 20), 6s, false,
                               MeetingStopOutcome::noUsableAudio, std::nullopt,
                               QStringLiteral("uiNoActiveRecordingWasFound")},
                      StopCase{"OneIntervalOf400ms", repeated(300ms, 17, {400ms}), 6s, false,
                               MeetingStopOutcome::recorded, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingSessionTest, StopWithNothingRecordingFailsAndChangesNothing) {
  // Stands for a dictation in progress, which a meeting stop must not disturb.
  host.recorder = RecorderRecording{RecordingMode::singleSpeaker};
  host.mode = RecordingMode::singleSpeaker;
  // The default report means that nothing was recording.
  EXPECT_EQ(runTask(meeting().stop()), MeetingStopReport{});
  EXPECT_EQ(host.recorder, RecorderState(RecorderRecording{RecordingMode::singleSpeaker}));
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker);
}

TEST_F(MeetingSessionTest, StartIsRefusedWhileShuttingDownOrBusy) {
  host.shuttingDown = true;
  EXPECT_FALSE(runTask(meeting().start()));
  host.shuttingDown = false;
  // Start refuses both states and leaves them exactly as found, because they belong to another
  // recording.
  for (const RecorderState& busy :
       {RecorderState(RecorderRecording{RecordingMode::singleSpeaker}),
        RecorderState(RecorderProcessing{RecordingMode::singleSpeaker})}) {
    host.recorder = busy;
    EXPECT_FALSE(runTask(meeting().start()));
    EXPECT_EQ(host.recorder, busy);
  }
  // Refusal comes before a path is requested, so no capture was opened.
  EXPECT_TRUE(capture.requestedPaths.isEmpty());
}

TEST_F(MeetingSessionTest, TheMaximumLengthEndsTheMeetingAndCountsOnlyRecordedTime) {
  // Half a minute is a limit of 30 s. It is set before startMeeting, which builds the session.
  maximumDuration = MeetingDurationLimit::fromMinutes(0.5);
  startMeeting();
  clock.advance(20s);
  meeting().togglePause();
  // A paused hour would pass the limit many times over if pauses counted.
  clock.advance(1h);
  EXPECT_TRUE(limitStops.empty());
  meeting().togglePause();
  // 20 s + 9.5 s = 29.5 s, just below the limit. The next half second reaches it exactly.
  clock.advance(9500ms);
  EXPECT_TRUE(limitStops.empty());
  clock.advance(500ms);
  // Searched among all overlays shown, so it does not matter which one the stop leaves last.
  EXPECT_TRUE(host.overlays.contains(OverlayState(
      OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiMeetingLimitReached"))})));
  ASSERT_EQ(limitStops.size(), 1u);
  EXPECT_EQ(limitStops[0].outcome, MeetingStopOutcome::recorded);
  EXPECT_EQ(limitStops[0].recording->duration, Duration(30s));
  EXPECT_FALSE(meeting().holdsCapture());
  // More time after the stop must not call the hook a second time.
  clock.advance(1min);
  EXPECT_EQ(limitStops.size(), 1u);
}

TEST_F(MeetingSessionTest, WithoutALimitTheMeetingRunsOn) {
  maximumDuration = std::nullopt;
  startMeeting();
  // Far beyond the default of three hours, so no limit really means none and not the default.
  clock.advance(10h);
  EXPECT_TRUE(meeting().holdsCapture());
  EXPECT_EQ(host.elapsed, Duration(10h));
  EXPECT_TRUE(limitStops.empty());
}

TEST_F(MeetingSessionTest, CancelDeletesTheRecording) {
  startMeeting();
  clock.advance(30s);
  runTask(meeting().cancel());
  EXPECT_TRUE(capture.lastSession()->wasCancelled());
  EXPECT_FALSE(QFile::exists(micPath()));
  // Cancelling has to reach the system-audio recorder as well as the microphone.
  EXPECT_EQ(systemAudio.cancelCalls, 1);
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
  EXPECT_EQ(host.mode, std::nullopt);
  EXPECT_FALSE(meeting().holdsCapture());
  // The session's own time returns to zero, while the host keeps the last value it was told.
  EXPECT_EQ(meeting().elapsed(), Duration(0));
  clock.advance(1s);
  EXPECT_EQ(host.elapsed, Duration(30s)) << "no tick after cancel";
}

// A cancel while a stop finishes the file (as quit does) cannot make a meeting with audio one
// without, whose recording the stop would delete.
TEST_F(MeetingSessionTest, ACancelDuringTheStopKeepsTheRecording) {
  startMeeting();
  clock.advance(30s);
  // Keeps the stop waiting inside the capture, which opens the gap for the cancel.
  capture.stopOutcome.hold();
  // A QCoro task starts running when it is called, so the stop has already reached the held point
  // before the cancel begins.
  QCoro::Task<MeetingStopReport> stopping = meeting().stop();
  runTask(meeting().cancel());
  capture.stopOutcome.release();
  const MeetingStopReport report = runTask(std::move(stopping));
  EXPECT_EQ(report.outcome, MeetingStopOutcome::recorded);
  // Had the cancel taken the capture away, the stop would have found no audio and deleted the
  // file.
  ASSERT_TRUE(report.recording.isSet());
  EXPECT_TRUE(QFile::exists(report.recording->path));
  EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(MeetingSessionTest, ACancelWhileTheCaptureOpensAbandonsIt) {
  // Holds the start while the capture opens, so the cancel arrives before there is a meeting to
  // end.
  capture.startOutcome.hold();
  QCoro::Task<bool> starting = meeting().start();
  runTask(meeting().cancel());
  capture.startOutcome.release();
  EXPECT_FALSE(runTask(std::move(starting)));
  ASSERT_NE(capture.lastSession(), nullptr);
  // The capture still opens after the release. The start must then cancel it, or the microphone
  // would stay in use with no meeting owning it.
  EXPECT_TRUE(capture.lastSession()->wasCancelled());
  EXPECT_FALSE(meeting().holdsCapture());
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
}

// The sound server answered that it has no input: nothing starts, and the person reads that no
// microphone was found (there is no permission to ask for).
TEST_F(MeetingSessionTest, NoMicrophoneStartsNothingAndSaysSo) {
  host.permissions.microphone = PermissionStatus::denied;
  EXPECT_FALSE(runTask(meeting().start()));
  const auto missing = LocalizedMessage::keyed(QStringLiteral("errorNoMicrophone"));
  // The recorder shows the failure here, unlike a capture that fails to start, which leaves it
  // idle. The overlay also has its own wording, different from the error message.
  EXPECT_EQ(host.recorder, RecorderState(RecorderFailed{missing}));
  EXPECT_EQ(host.errorMessage, missing);
  EXPECT_EQ(
      host.overlay(),
      OverlayState(OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiNoMicrophoneFound"))}));
  EXPECT_TRUE(capture.requestedPaths.isEmpty());
}

TEST_F(MeetingSessionTest, ACaptureThatCannotStartShowsItsMessage) {
  // The permission is in order and the start itself throws, so this takes a later path than the
  // test above. Everything set up for the meeting has to be undone.
  capture.startOutcome.failNext(
      AudioCaptureException(AudioCaptureFailure::noInputDevice, QStringLiteral("no microphone")));
  EXPECT_FALSE(runTask(meeting().start()));
  const auto message = LocalizedMessage::keyed(QStringLiteral("errorNoMicrophone"));
  EXPECT_EQ(host.errorMessage, message);
  EXPECT_EQ(host.overlay(), OverlayState(OverlayFailed{message}));
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
  EXPECT_EQ(host.mode, std::nullopt);
  EXPECT_FALSE(meeting().holdsCapture());
}

struct ShutdownCase {
  const char* name;
  std::vector<Millis> intervals;
  std::chrono::seconds micLength;
  bool kept;
};

// Test names show the case, not its bytes (padding is uninitialised).
void PrintTo(const ShutdownCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class MeetingShutdownTest : public MeetingSessionTest,
                            public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(MeetingShutdownTest, HandsBackARecordingWorthKeeping) {
  const ShutdownCase& c = GetParam();
  capture.micSamples = constant(c.micLength, 500);
  startMeeting();
  record(c.intervals);
  // Returns the recording itself and no report. An unset result means that nothing was worth
  // keeping.
  const Shared<MeetingRecording> kept = runTask(meeting().finalizeForShutdown());
  // The recorder goes idle even when audio is kept, whereas a normal stop leaves it for the
  // workflow.
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
  EXPECT_EQ(host.mode, std::nullopt);
  EXPECT_FALSE(meeting().holdsCapture());
  if (c.kept) {
    ASSERT_TRUE(kept.isSet());
    EXPECT_EQ(kept->path, micPath());
    EXPECT_TRUE(QFile::exists(micPath()));
    EXPECT_TRUE(deleted.isEmpty());
  } else {
    EXPECT_FALSE(kept.isSet());
    EXPECT_EQ(deleted, QStringList{micPath()});
    EXPECT_FALSE(QFile::exists(micPath()));
  }
}

// Length is judged by the clock, not the file: an hour with one second of samples is kept. The 5 s
// minimum and the check for an empty file still apply, so 4 s is dropped, and so is 6 s without
// samples.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingShutdownTest,
    ::testing::Values(ShutdownCase{"AnHourLong", {1h}, 1s, true},
                      // Unlike a stop, shutdown keeps audio without a 400 ms interval.
                      ShutdownCase{"OnlyShortIntervals", repeated(300ms, 20), 1s, true},
                      ShutdownCase{"TooShort", {4s}, 1s, false},
                      ShutdownCase{"EmptyFile", {6s}, 0s, false}),
    [](const auto& info) { return std::string(info.param.name); });

// atShutdown chooses between finalizeForShutdown and stop, which must treat the audio alike.
struct StopFailureCase {
  const char* name;
  std::chrono::seconds length;
  bool atShutdown;
  bool kept;
};

// Test names show the case, not its bytes (padding is uninitialised).
void PrintTo(const StopFailureCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class MeetingStopFailureTest : public MeetingSessionTest,
                               public ::testing::WithParamInterface<StopFailureCase> {};

// A capture that cannot be stopped leaves its file (WAV, beside the FLAC name asked for); it
// is handed back to be stored as a failed meeting instead of being thrown away.
TEST_P(MeetingStopFailureTest, KeepsTheAudioOfAFailedStop) {
  const StopFailureCase& c = GetParam();
  // Gives the other recorder something to mix, so the samples compared below show that a failed
  // stop keeps the microphone track alone.
  capture.systemSamples = constant(1s, 2000);
  startMeeting();
  clock.advance(c.length);
  capture.stopOutcome.failNext(
      AudioCaptureException(AudioCaptureFailure::unknown, QStringLiteral("recorder stop failed")));
  Shared<MeetingRecording> kept;
  if (c.atShutdown) {
    kept = runTask(meeting().finalizeForShutdown());
  } else {
    const MeetingStopReport report = runTask(meeting().stop());
    EXPECT_EQ(report.outcome, MeetingStopOutcome::failed);
    kept = report.recording;
    // Said in the person's words, and true about what is left.
    const auto message = LocalizedMessage::keyed(c.kept ? QStringLiteral("recordingStopFailedKept")
                                                        : QStringLiteral("recordingStopFailed"));
    EXPECT_EQ(host.errorMessage, message);
    EXPECT_EQ(host.overlay(), OverlayState(OverlayFailed{message}));
  }
  // The system audio is thrown away, since without a finished stop there is no mix to put it in.
  EXPECT_EQ(systemAudio.cancelCalls, 1);
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));
  EXPECT_FALSE(meeting().holdsCapture());
  if (c.kept) {
    ASSERT_TRUE(kept.isSet());
    EXPECT_EQ(kept->path, micPath());
    // The duration comes from the clock, 20 s, although the file holds the fixture's single
    // second.
    EXPECT_EQ(kept->duration, Duration(c.length));
    EXPECT_EQ(kept->format, AudioFileFormat::wavPcm16Mono16k);
    EXPECT_EQ(samplesOf(kept->path), capture.micSamples);
    EXPECT_TRUE(deleted.isEmpty());
  } else {
    EXPECT_FALSE(kept.isSet());
    EXPECT_EQ(deleted, QStringList{micPath()});
    EXPECT_FALSE(QFile::exists(micPath()));
  }
}

// A failed stop does not lift the minimum length: 3 s is below 5 s, so that file is deleted and
// the message does not claim it was kept.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingStopFailureTest,
                         ::testing::Values(StopFailureCase{"Stop", 20s, false, true},
                                           StopFailureCase{"StopTooShort", 3s, false, false},
                                           StopFailureCase{"Shutdown", 20s, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// fileError is an errno value, or 0 when the file was not the cause. The notice is the key of the
// message expected.
struct MeetingLossCase {
  const char* name;
  std::chrono::seconds length;
  int fileError;
  bool kept;
  const char* notice;
};

void PrintTo(const MeetingLossCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class MeetingCaptureLossTest : public MeetingSessionTest,
                               public ::testing::WithParamInterface<MeetingLossCase> {};

// The capture ends by itself (the sound server went away, the file could not be written): the
// meeting is finished at once with what it has, as the person's stop finishes it, the timer
// stops, and the capsule says why it stopped and whether what was recorded is kept.
TEST_P(MeetingCaptureLossTest, FinishesTheMeetingWithWhatItHasAndSaysWhy) {
  const MeetingLossCase& c = GetParam();
  startMeeting();
  clock.advance(c.length);
  // The true marks an event that ends the capture. The whole stop has run by the time the call
  // returns, so the checks follow without waiting.
  capture.lastSession()->emitDeviceEvent(AudioDeviceEvent{
      AudioDeviceEventKind::streamInvalidated, true, QStringLiteral("lost"), c.fileError});

  // The session asks for the stop through the same hook as at the maximum length, and exactly
  // once.
  ASSERT_EQ(limitStops.size(), 1u);
  EXPECT_EQ(limitStops[0].outcome,
            c.kept ? MeetingStopOutcome::recorded : MeetingStopOutcome::discardedTooShort);
  EXPECT_EQ(limitStops[0].recording.isSet(), c.kept);
  EXPECT_FALSE(meeting().holdsCapture());
  EXPECT_EQ(host.mode, std::nullopt);
  const LocalizedMessage notice = LocalizedMessage::keyed(QString::fromLatin1(c.notice));
  // The error is set even when the recording is kept, because the person did not ask for this
  // stop.
  EXPECT_EQ(host.errorMessage, notice);
  // A kept meeting goes on to its transcription, and says meanwhile why it stopped.
  EXPECT_EQ(host.overlay(),
            c.kept ? OverlayState(OverlayProcessing{RecordingMode::multiSpeaker, notice})
                   : OverlayState(OverlayFailed{notice}));
  // The timer stopped with the recording.
  const Duration shown = host.elapsed;
  // Gives a timer left running the chance to tick and change the shown time.
  scheduler.advance(5s);
  EXPECT_EQ(host.elapsed, shown);
}

// Two causes crossed with two lengths: the cause picks the wording and the length decides whether
// it says the recording was kept. With 3 s the meeting is below the 5 s minimum.
INSTANTIATE_TEST_SUITE_P(
    Losses, MeetingCaptureLossTest,
    ::testing::Values(MeetingLossCase{"SoundServerGone", 20s, 0, true,
                                      "recordingMicrophoneStoppedKept"},
                      MeetingLossCase{"DiskFull", 20s, ENOSPC, true, "recordingDiskFullKept"},
                      MeetingLossCase{"TooShortToKeep", 3s, 0, false, "recordingMicrophoneStopped"},
                      MeetingLossCase{"DiskFullTooShort", 3s, ENOSPC, false, "errorDiskFull"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingSessionTest, AnInterruptionThatDoesNotEndTheCaptureLeavesTheMeetingRecording) {
  startMeeting();
  clock.advance(10s);
  // The false says that the capture goes on, so the session must not call the stop hook.
  capture.lastSession()->emitDeviceEvent(AudioDeviceEvent{
      AudioDeviceEventKind::interruptionBegan, false, QStringLiteral("recorder_paused")});
  EXPECT_TRUE(limitStops.empty());
  EXPECT_TRUE(meeting().holdsCapture());
  EXPECT_EQ(host.mode, RecordingMode::multiSpeaker);
}

// The microphone is swapped under a meeting (a headset pulled out, the laptop's own microphone
// takes over): the meeting records on, the capsule names the microphone for a while and then
// shows the recording as before.
TEST_F(MeetingSessionTest, RecordsOnAcrossAMoveToAnotherMicrophoneAndSaysWhichOne) {
  startMeeting();
  clock.advance(10s);
  AudioDeviceEvent moved{AudioDeviceEventKind::sourceChanged, false,
                         QStringLiteral("source_changed")};
  // The new microphone's name travels in the event, and the overlay text is made from it.
  moved.source = QStringLiteral("Desk Microphone");
  capture.lastSession()->emitDeviceEvent(moved);

  EXPECT_TRUE(limitStops.empty());
  EXPECT_TRUE(meeting().holdsCapture());
  EXPECT_EQ(host.mode, RecordingMode::multiSpeaker);
  EXPECT_EQ(host.errorMessage, std::nullopt);
  // The overlay stays in its listening state and carries the notice beside the mode, so a change
  // of microphone does not look like a failure.
  EXPECT_EQ(host.overlay(), OverlayState(OverlayListening{
                                RecordingMode::multiSpeaker,
                                microphoneChangedWording(QStringLiteral("Desk Microphone"))}));
  // Uses the notice's own constant, so the test follows if the display time changes. Afterwards
  // the overlay is the plain listening one again.
  scheduler.advance(MicrophoneChangeNotice::kShowTime);
  EXPECT_EQ(host.overlay(), OverlayState(OverlayListening{RecordingMode::multiSpeaker}));
  EXPECT_TRUE(meeting().holdsCapture());
}

}  // namespace
}  // namespace orvane

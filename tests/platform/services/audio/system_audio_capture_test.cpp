/*
 * Runs the system-audio capture against private PulseAudio servers and checks the WAV file, the
 * returned result and the answers of the adapter above it. The timed tests record for real seconds
 * and compare the frame count with bounds built from clock readings around each call. The
 * fixture's tests share one server but each has its own folder; the case without a sink starts its
 * own server, and the unreachable one points the environment elsewhere for a moment. The adapter
 * answers a start through the event loop, so a helper runs the loop until the answer is there.
 */
#include "platform/src/services/audio/system_audio_capture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <thread>

#include "platform/src/os/pulse/pulse_monitor_recorder.h"
#include "platform/src/services/audio/orvane_system_audio_adapter.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "tests/platform/services/audio/failing_wav_output.h"
#include "tests/platform/services/audio/tone_player.h"
#include "tests/support/child_process.h"
#include "tests/support/event_loop.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using orvane::testing::PrivatePulseServer;
using Clock = std::chrono::steady_clock;

// Stretches of the scenario: the recording runs for real time, which is what is measured.
constexpr auto kFirstStretch = std::chrono::seconds(3);
// Must stay longer than the excess allowance, or a pause that was recorded could pass unnoticed: 1
// s is 16000 frames, against 6400 allowed by kExcessFrames.
constexpr auto kPausedStretch = std::chrono::seconds(1);
constexpr auto kSecondStretch = std::chrono::seconds(2);
constexpr auto kShortRecording = std::chrono::seconds(1);
constexpr auto kQuietRecording = std::chrono::seconds(2);
// PulseAudio hands the monitor over in 100 ms fragments, and what is still in flight when the
// stream ends is lost; on a loaded machine that lag grows, so the count may fall short by more
// than it may exceed. A pause that kept its audio would add 16,000 frames.
constexpr double kLagFrames = 16000 * 1.0;
constexpr double kExcessFrames = 16000 * 0.4;

// Converts a time span to frames at 16000 a second, so 1.5 s gives 24000. The floating-point
// duration keeps the fractions that a cast to whole seconds would drop.
double framesIn(Clock::duration span) {
  return std::chrono::duration<double>(span).count() * 16000;
}

// The readings of the clock just before and just after a call of the capture: the capture reads
// the clock for its time line somewhere in between, however long a loaded machine keeps this
// thread from running on either side.
struct Moment {
  Clock::time_point before;
  Clock::time_point after;
};

// Reads the clock again only after the call has returned, so a slow call widens the window instead
// of shifting it. Only the moment is returned: the call has to store its own result in a variable
// of the test.
template <typename Call>
Moment at(Call&& call) {
  Moment moment{Clock::now(), {}};
  call();
  moment.after = Clock::now();
  return moment;
}

// The recorded stretches, each from one moment of the capture to a later one.
struct Stretch {
  Moment from;
  Moment to;
};

// The count lies between the stretches at their shortest and at their longest.
void expectAbout(qint64 frames, std::initializer_list<Stretch> stretches) {
  double shortest = 0;
  double longest = 0;
  for (const Stretch& stretch : stretches) {
    // The shortest span runs from the end of the first call to the beginning of the second, the
    // longest from the beginning of the first to the end of the second. With a start lasting from
    // 0.0 to 0.2 s and a stop from 3.2 to 3.3 s, these are 3.0 and 3.3 s, or 48000 and 52800
    // frames; the allowances then make the accepted range 32000 to 59200, both ends excluded.
    shortest += framesIn(stretch.to.before - stretch.from.after);
    longest += framesIn(stretch.to.after - stretch.from.before);
  }
  // The lag allowance is worth a whole second, so the stretches must add up to clearly more than
  // that for the lower bound to catch an empty recording.
  EXPECT_GT(static_cast<double>(frames), shortest - kLagFrames);
  EXPECT_LT(static_cast<double>(frames), longest + kExcessFrames);
}

// The adapter's start answers once the capture records or failed, on the event loop.
Outcome<engine::EncodableMap> started(OrvaneSystemAudioAdapter& adapter, const QString& path) {
  // The loop has to run while this waits, since sleeping would hold back the very answer it waits
  // for. If none comes in time, the test is marked as failed and an "unanswered" error is
  // returned, so the caller still has an outcome to look at.
  std::optional<Outcome<engine::EncodableMap>> answer;
  adapter.start(path, [&answer](Outcome<engine::EncodableMap> outcome) { answer = outcome; });
  EXPECT_TRUE(orvane::testing::runEventsUntil([&answer] { return answer.has_value(); }, 60000));
  return answer.value_or(OrvaneChannelError("unanswered", "the start was never answered"));
}

// Unwraps a stop that is expected to succeed. The fatal ASSERT macros need a function returning
// void, so a failed stop is recorded with ADD_FAILURE and a default result goes back; the caller's
// own checks still run on it.
SystemAudioCaptureResult stopped(SystemAudioCapture& capture) {
  auto result = capture.stop();
  if (auto* error = std::get_if<OrvaneChannelError>(&result))
    ADD_FAILURE() << "stop failed: " << error->message().toStdString();
  return std::holds_alternative<SystemAudioCaptureResult>(result)
             ? std::get<SystemAudioCaptureResult>(result)
             : SystemAudioCaptureResult{};
}

class SystemAudioCaptureTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once for each suite built on the fixture, so the refusal table below, a
  // suite of its own, gets a fresh server. Clearing the pointer in the tear-down keeps the deleted
  // one from being seen in between.
  static void SetUpTestSuite() { pulse_ = new PrivatePulseServer(); }
  static void TearDownTestSuite() {
    delete pulse_;
    pulse_ = nullptr;
  }
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(pulse_->running(), pulse_->failure().toStdString());
  }

  QString wav(const char* name) const { return folder_.filePath(name); }

  static PrivatePulseServer* pulse_;
  // A new fixture object is made for each test, and the folder goes with it, so file names need to
  // differ only within one test.
  QTemporaryDir folder_;
};

PrivatePulseServer* SystemAudioCaptureTest::pulse_ = nullptr;

TEST_F(SystemAudioCaptureTest, RecordsTheToneAndLeavesThePausedStretchOut) {
  // The tone must be confirmed as playing before the capture starts, because sawSignal is expected
  // to be true at the end.
  platform::testing::TonePlayer tone(*pulse_, 20);
  ASSERT_TRUE(tone.playing());
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  std::optional<OrvaneChannelError> failure;
  const Moment started = at([&] { failure = capture.start(wav("tone.wav")); });
  ASSERT_FALSE(failure.has_value());
  std::this_thread::sleep_for(kFirstStretch);
  const Moment paused = at([&] { failure = capture.pause(); });
  ASSERT_FALSE(failure.has_value());
  std::this_thread::sleep_for(kPausedStretch);
  const Moment resumed = at([&] { failure = capture.resume(); });
  ASSERT_FALSE(failure.has_value());
  std::this_thread::sleep_for(kSecondStretch);
  SystemAudioCaptureResult result;
  const Moment stopping = at([&] { result = stopped(capture); });

  // About 80000 frames are due: 3 s before the pause and 2 s after the resume. The stretch between
  // `paused` and `resumed` is deliberately not listed.
  expectAbout(result.frameCount, {{started, paused}, {resumed, stopping}});
  EXPECT_TRUE(result.sawSignal);
  EXPECT_EQ(result.filePath, wav("tone.wav"));
  EXPECT_EQ(result.sampleRate, 16000);
  EXPECT_EQ(result.channels, 1);
  QFile file(wav("tone.wav"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A 44-byte header is followed by two bytes for each 16-bit mono frame, so 80000 frames make
  // 160044 bytes. The data size at offset 40 must then say 160000, which shows that the header was
  // brought up to date by the end of the stop.
  EXPECT_EQ(bytes.size(), 44 + result.frameCount * 2);
  EXPECT_EQ(qFromLittleEndian<std::uint32_t>(bytes.constData() + 40), result.frameCount * 2);
  EXPECT_FALSE(capture.isRunning());
}

// The private server's null sink delivers nothing while nothing plays: the capture keeps the
// time line with silence all the same.
TEST_F(SystemAudioCaptureTest, SilenceKeepsTheTimeLineWithoutSignal) {
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  std::optional<OrvaneChannelError> failure;
  const Moment started = at([&] { failure = capture.start(wav("quiet.wav")); });
  ASSERT_FALSE(failure.has_value());
  std::this_thread::sleep_for(kQuietRecording);
  SystemAudioCaptureResult result;
  const Moment stopping = at([&] { result = stopped(capture); });
  // Two silent seconds are still about 32000 frames. Less the lag allowance the lower bound is
  // about 16000, so a capture that wrote only what the server delivered would fail here.
  expectAbout(result.frameCount, {{started, stopping}});
  EXPECT_FALSE(result.sawSignal);
}

TEST_F(SystemAudioCaptureTest, CancelRemovesTheFileAndASecondCancelDoesNothing) {
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  ASSERT_FALSE(capture.start(wav("gone.wav")).has_value());
  // Without this check, the one after the cancel would also pass for a capture that had never
  // created a file.
  EXPECT_TRUE(QFile::exists(wav("gone.wav")));
  capture.cancel();
  EXPECT_FALSE(QFile::exists(wav("gone.wav")));
  EXPECT_FALSE(capture.isRunning());
  capture.cancel();
}

TEST_F(SystemAudioCaptureTest, ASecondStartIsRefusedAndTheFirstGoesOn) {
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  ASSERT_FALSE(capture.start(wav("first.wav")).has_value());
  // The refusal must leave the second path untouched and the running session as it was; the stop
  // below shows the latter by still naming the first file.
  EXPECT_EQ(
      capture.start(wav("second.wav")),
      OrvaneChannelError("audio_capture_failed", "a system-audio session is already running"));
  EXPECT_FALSE(QFile::exists(wav("second.wav")));
  EXPECT_EQ(stopped(capture).filePath, wav("first.wav"));
}

TEST_F(SystemAudioCaptureTest, StopPauseAndResumeWhileIdleFail) {
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  // All three calls must give this same error. pause() and resume() return an optional error that
  // compares with it directly, while stop() returns either a result or an error, so the test asks
  // which one it holds before taking it out. cancel() has no error to give and just has to return.
  const OrvaneChannelError idle("audio_capture_failed", "no system-audio session is running");
  EXPECT_EQ(capture.pause(), idle);
  EXPECT_EQ(capture.resume(), idle);
  auto stop = capture.stop();
  ASSERT_TRUE(std::holds_alternative<OrvaneChannelError>(stop));
  EXPECT_EQ(std::get<OrvaneChannelError>(stop), idle);
  capture.cancel();
}

TEST_F(SystemAudioCaptureTest, AFailedDrainWriteFailsTheStopWithItsError) {
  // Write 1 is the placeholder header; write 2, the first drain, fails after one byte.
  SystemAudioCapture capture(&PulseMonitorRecorder::open, [](const QString& path) {
    // The capture takes its writer from this factory, so the ordinary WavWriter runs on top of an
    // output made to fail. The file is 16000 Hz mono, as in the other tests.
    return WavWriter::createOn(
        platform::testing::failingWavOutput(path, {.failingWrite = 2, .partialBytes = 1}), path,
        16000, 1);
  });
  // The start succeeds because the header write still works. The drain's failure surfaces in the
  // stop, which must pass on the writer's own "io_failed" error and not a general capture error,
  // and must leave the capture idle.
  ASSERT_FALSE(capture.start(wav("lost.wav")).has_value());
  std::this_thread::sleep_for(kShortRecording);
  auto result = capture.stop();
  ASSERT_TRUE(std::holds_alternative<OrvaneChannelError>(result));
  EXPECT_EQ(std::get<OrvaneChannelError>(result),
            OrvaneChannelError("io_failed", "injected write failure: No space left on device"));
  EXPECT_FALSE(capture.isRunning());
}

TEST_F(SystemAudioCaptureTest, AServerThatCannotBeReachedFailsTheStartAndRemovesTheFile) {
  const QByteArray server = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", "unix:/nonexistent/orvane-test/native");
  // The path already holds an empty file, so the test shows that a failed start leaves nothing
  // there, not even what was present before.
  QFile old(wav("old.wav"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  const auto failure = capture.start(wav("old.wav"));
  // Put back straight after the start and ahead of the checks on its result: a failed ASSERT
  // leaves the test at once, and later tests in this process would inherit the wrong address.
  qputenv("PULSE_SERVER", server);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code(), "audio_capture_failed");
  // Only the beginning of the message is fixed; the rest is printed if the check fails.
  EXPECT_TRUE(failure->message().startsWith("pa_context_connect failed: "))
      << failure->message().toStdString();
  EXPECT_TRUE(failure->platformCode().has_value());
  EXPECT_FALSE(QFile::exists(wav("old.wav")));
  EXPECT_FALSE(capture.isRunning());
}

// Uses a server of its own, since unloading the null sink on the fixture's server would take the
// monitor away from the tests that share it.
TEST(SystemAudioCaptureOwnServer, AServerWithoutASinkHasNoMonitor) {
  PrivatePulseServer pulse;
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  ASSERT_TRUE(orvane::testing::runCommand(QStandardPaths::findExecutable("pactl"),
                                          {"unload-module", "module-null-sink"},
                                          pulse.environment()));
  QTemporaryDir folder;
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  const auto failure = capture.start(folder.filePath("none.wav"));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code(), "audio_capture_failed");
  EXPECT_EQ(failure->message(), "no default sink monitor");
  EXPECT_FALSE(QFile::exists(folder.filePath("none.wav")));
}

struct StartRow {
  const char* name;
  const char* path;  // relative to the test's folder
  bool optIn;
  const char* code;
  const char* message;  // "%1" stands for the folder
};

class SystemAudioStartRefusals : public SystemAudioCaptureTest,
                                 public ::testing::WithParamInterface<StartRow> {};

TEST_P(SystemAudioStartRefusals, NeverOpenTheMonitor) {
  const StartRow& row = GetParam();
  MemoryNativePreferences preferences;
  if (row.optIn)
    storeSystemAudioOptIn(preferences, true);
  OrvaneSystemAudioAdapter adapter(preferences, &PulseMonitorRecorder::open);
  // wav() only joins the name to the folder and adds no extension, so "a.wav.txt" and "a.WAV"
  // reach the adapter unchanged.
  const QString path = wav(row.path);
  const auto outcome = started(adapter, path);
  ASSERT_TRUE(std::holds_alternative<OrvaneChannelError>(outcome));
  // For "none/a.wav" the expected text ends in the folder's path followed by "/none": the missing
  // parent is named, not the file.
  EXPECT_EQ(
      std::get<OrvaneChannelError>(outcome),
      OrvaneChannelError(row.code, QString::fromUtf8(row.message).replace("%1", folder_.path())));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(adapter.capture().isRunning());
}

// Each row breaks one condition. "NoOptIn" has a usable path, so only the missing opt-in can
// refuse it, and the others opt in, so that their path is what gets refused. The extension has to
// be lower case and at the very end.
INSTANTIATE_TEST_SUITE_P(
    Table, SystemAudioStartRefusals,
    ::testing::Values(StartRow{"NoOptIn", "a.wav", false, "audio_capture_failed",
                               "system audio capture is not allowed"},
                      StartRow{"UpperCaseExtension", "a.WAV", true, "invalid_argument",
                               "path must be a non-empty .wav path"},
                      StartRow{"WavOnlyInTheMiddle", "a.wav.txt", true, "invalid_argument",
                               "path must be a non-empty .wav path"},
                      StartRow{"MissingParentFolder", "none/a.wav", true, "io_failed",
                               "parent directory does not exist: %1/none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemAudioCaptureTest, TheAdapterAnswersTheChannelShapes) {
  MemoryNativePreferences preferences;
  storeSystemAudioOptIn(preferences, true);
  OrvaneSystemAudioAdapter adapter(preferences, &PulseMonitorRecorder::open);
  EXPECT_EQ(started(adapter, wav("shapes.wav")),
            (Outcome<engine::EncodableMap>(
                engine::EncodableMap{{"sampleRate", 16000}, {"channels", 1}})));
  // Pause and resume have nothing to report, so success is an empty map, which differs from an
  // error in the outcome's type.
  EXPECT_EQ(adapter.pause(), (Outcome<engine::EncodableMap>(engine::EncodableMap{})));
  EXPECT_EQ(adapter.resume(), (Outcome<engine::EncodableMap>(engine::EncodableMap{})));
  const auto stop = adapter.stop();
  ASSERT_TRUE(std::holds_alternative<engine::EncodableMap>(stop));
  const auto& map = std::get<engine::EncodableMap>(stop);
  EXPECT_EQ(map.value("filePath"), engine::EncodableValue(wav("shapes.wav")));
  EXPECT_EQ(map.value("sampleRate"), engine::EncodableValue(16000));
  EXPECT_EQ(map.value("channels"), engine::EncodableValue(1));
  // No tone is played in this test, so the flag must be false. The frame count depends on how long
  // the calls took, which is why only its presence is checked.
  EXPECT_EQ(map.value("sawSignal"), engine::EncodableValue(false));
  EXPECT_TRUE(map.contains("frameCount"));
}

}  // namespace
}  // namespace orvane::platform

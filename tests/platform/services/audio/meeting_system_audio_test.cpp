// A meeting recorded as the running application records it: the microphone through the engine's
// audio recorder plug-in (a private PulseAudio daemon's pipe source fed with the speech fixture)
// and the system audio through the registered native plug-in's capture of the default sink's
// monitor, a tone or nothing played into it. The meeting session merges the two or keeps the
// microphone alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bridge/src/adapters/channel_system_audio_recorder.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/meeting/default_meeting_session.h"
#include "core/src/meeting/meeting_duration_limit.h"
#include "core/src/util/scheduler.h"
#include "engine/plugins/audio_recorder/audio_recorder_plugin.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "tests/bridge/audio/pcm_feeder.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/platform/services/audio/tone_player.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_recording_host.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane::platform::testing {
namespace {

using namespace std::chrono_literals;
using orvane::test::runTask;
using orvane::test::waitUntil;

constexpr int kRate = 16000;
// Meetings shorter than 5 s are discarded.
constexpr auto kMeetingLength = 5500ms;

QByteArray fixtureSamples() {
  QFile file(QStringLiteral(ORVANE_SPEECH_FIXTURE));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().mid(44);
}

struct SystemAudioRow {
  const char* name;
  bool tone;
  bool merged;
  const char* logLine;
};

class MeetingSystemAudio : public ::testing::TestWithParam<SystemAudioRow> {};

TEST_P(MeetingSystemAudio, TheMeetingSessionKeepsWhatTheSystemAudioHeld) {
  const SystemAudioRow& row = GetParam();
  orvane::testing::PrivatePulseServer pulse(
      orvane::testing::PrivatePulseServer::Options{.pipeSource = true});
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  const QByteArray speech = fixtureSamples();
  ASSERT_FALSE(speech.isEmpty());
  orvane::test::PcmFeeder microphone(pulse.pipeSourcePath(), speech);
  ASSERT_TRUE(microphone.isRunning());
  std::unique_ptr<TonePlayer> tone;
  if (row.tone) {
    tone = std::make_unique<TonePlayer>(pulse, 20);
    ASSERT_TRUE(tone->playing());
  }

  PlatformHarness harness({}, [](PlatformBackends& backends) {
    backends.systemAudio = defaultPlatformBackends().systemAudio;
  });
  storeSystemAudioOptIn(*harness.services.preferences, true);
  orvaneAudioRecorderRegister(&harness.engine());
  ChannelSystemAudioRecorder systemAudio(harness.platform());
  QTemporaryDir folder;
  SystemClock clock;
  auto capture = RuntimePorts::standard().microphone(
      harness.engine().applicationMessenger(), clock, &systemAudio, [] { return true; },
      folder.filePath("meeting-upload"));
  orvane::test::CapturedLog log(LogLevel::info);

  orvane::test::FakeAppPaths paths;
  SystemScheduler scheduler;
  orvane::test::FakeRecordingHost host;
  MeetingHooks hooks;
  hooks.allowEmptyUpload = [] { return false; };
  DefaultMeetingSession meeting(
      host, std::move(hooks),
      MeetingSessionParts{*capture, paths, clock, scheduler, MeetingDurationLimit::fromMinutes(5)});
  ASSERT_TRUE(runTask(meeting.start()));
  const auto startedAt = clock.monotonic();
  runTask(waitUntil([&] { return clock.monotonic() - startedAt >= kMeetingLength; }));
  const MeetingStopReport report = runTask(meeting.stop());

  ASSERT_EQ(report.outcome, MeetingStopOutcome::recorded);
  const QStringList recordings = QDir(paths.recordingsDir()).entryList(QDir::Files);
  ASSERT_EQ(recordings.size(), 1) << recordings.join(u' ').toStdString();
  EXPECT_EQ(QFileInfo(report.recording.get().path).fileName(), recordings[0]);
  EXPECT_EQ(recordings[0].startsWith(QStringLiteral("multiSpeaker-merged-")), row.merged);
  // Both scratch recordings are gone: the system audio's and, once merged, the microphone's.
  EXPECT_EQ(QDir(folder.filePath("meeting-upload")).entryList(QDir::Files), QStringList());
  QFile file(report.recording.get().path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<int16_t> samples = readPcm16MonoWav(file.readAll());
  // The system audio starts before the meeting's clock and stops after the microphone, so a
  // merged recording may run longer; the sources are summed, never laid end to end. (The feeder
  // keeps real-time pace only roughly on a busy machine, so the lower bound leaves it room.)
  EXPECT_GE(double(samples.size()), 4.0 * kRate);
  EXPECT_LT(double(samples.size()), 2 * 5.25 * kRate);
  EXPECT_TRUE(log.lines().join(u'\n').contains(QString::fromUtf8(row.logLine)))
      << log.lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MeetingSystemAudio,
    ::testing::Values(SystemAudioRow{"tone", true, true,
                                     "merged system audio into the meeting recording"},
                      SystemAudioRow{"silence", false, false, "system audio produced silence"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform::testing

// The audio methods over the services the registered plug-in makes on Linux: the real
// transcoder and system-audio capture behind the channel.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <thread>

#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"
#include "platform/src/services/audio/orvane_system_audio_adapter.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/platform/services/audio/audio_fixtures.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform::testing {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// Longer than the capture waits before it fills a silent monitor (a null sink that plays nothing
// sends nothing) with silence, so the file has frames.
constexpr auto kRecording = std::chrono::milliseconds(2500);

// The Linux transcoder and capture of the default backends, the rest in memory.
void linuxAudio(PlatformBackends& backends) {
  const PlatformBackends onLinux = defaultPlatformBackends();
  // Both members are factories, so copying them changes which services get built later without
  // building one here. The other backends stay as the harness set them.
  backends.transcoder = onLinux.transcoder;
  backends.systemAudio = onLinux.systemAudio;
}

// Builds each service from its default factory and checks its concrete type. The cast gives null
// for any other type, so swapping a default backend for another class fails here.
TEST(NativeAudioChannel, TheDefaultBackendsAreTheLinuxAudioServices) {
  const PlatformBackends onLinux = defaultPlatformBackends();
  MemoryNativePreferences preferences;
  EXPECT_NE(dynamic_cast<OrvaneAudioTranscodeAdapter*>(onLinux.transcoder().get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvaneSystemAudioAdapter*>(onLinux.systemAudio(preferences).get()),
            nullptr);
}

TEST(NativeAudioChannel, ATranscodeDoneOnTheWorkerAnswersTheApplication) {
  PlatformHarness harness({}, linuxAudio);
  QTemporaryDir folder;
  // 88200 frames at 44.1 kHz last 2 s, hence the 2000 ms expected below; the source rate is
  // reported as it was before resampling.
  writeToneFile(folder.filePath("talk.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 88200);
  const Answer answer =
      harness.ask("transcodeToFlac", EncodableMap{{"sourcePath", folder.filePath("talk.wav")},
                                                  {"targetDirectory", folder.filePath("out")}});
  ASSERT_EQ(answer.kind, Answer::Kind::value) << answer.error.message.toStdString();
  const EncodableMap map = answer.value.toMap();
  EXPECT_EQ(map.value("filePath"), EncodableValue(folder.filePath("out/talk.flac")));
  EXPECT_EQ(map.value("durationMs"), EncodableValue(std::int64_t{2000}));
  EXPECT_EQ(map.value("sourceSampleRate"), EncodableValue(44100));
  // The trailing slash makes the target differ from the source directory as text only. The request
  // must still be refused, and the message repeats the path as the caller wrote it, slash
  // included.
  EXPECT_TRUE(
      harness
          .ask("transcodeToFlac", EncodableMap{{"sourcePath", folder.filePath("talk.wav")},
                                               {"targetDirectory", folder.path() + "/"}})
          .isError("invalid_argument", "targetDirectory must differ from the source directory: " +
                                           folder.path() + "/"));
}

TEST(NativeAudioChannel, SystemAudioNeedsTheOptInThenRecordsThroughTheChannel) {
  // Declared before the harness so that it is destroyed after it: the capture service goes while
  // its sound server still runs.
  orvane::testing::PrivatePulseServer pulse;
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  PlatformHarness harness({}, linuxAudio);
  QTemporaryDir folder;
  const QString path = folder.filePath("meeting-system.wav");
  EXPECT_TRUE(harness.ask("systemAudioStart", EncodableMap{{"path", path}})
                  .isError("audio_capture_failed", "system audio capture is not allowed"));
  // A refused start must not leave even an empty file at the requested path.
  EXPECT_FALSE(QFile::exists(path));

  // The opt-in goes into the preferences of the harness that is already running, and the next
  // start must succeed without rebuilding the plug-in.
  storeSystemAudioOptIn(*harness.services.preferences, true);
  EXPECT_EQ(harness.ask("systemAudioStart", EncodableMap{{"path", path}}).value,
            EncodableValue(EncodableMap{{"sampleRate", 16000}, {"channels", 1}}));
  std::this_thread::sleep_for(kRecording);
  const Answer stop = harness.ask("systemAudioStop");
  ASSERT_EQ(stop.kind, Answer::Kind::value) << stop.error.message.toStdString();
  EXPECT_EQ(stop.value.toMap().value("filePath"), EncodableValue(path));
  // Nothing plays into the sink, so these frames are the silence the capture fills in. The exact
  // count depends on timing, so only its being above zero is checked.
  EXPECT_GT(stop.value.toMap().value("frameCount").toInt(), 0);
  // The first stop ended the session, so a second one is answered with an error and not with the
  // same recording again.
  EXPECT_TRUE(harness.ask("systemAudioStop")
                  .isError("audio_capture_failed", "no system-audio session is running"));
}

}  // namespace
}  // namespace orvane::platform::testing

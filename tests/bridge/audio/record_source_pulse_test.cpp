// A recording follows its microphone, through the engine's audio recorder plug-in on a private
// PulseAudio daemon and the capture the runtime builds over it: the module of the source it
// records from is unloaded, as a USB headset is pulled out. Another microphone takes the
// recording on and the capture says which; the monitor of the speakers (what the computer
// plays) or nothing at all ends it, and none of the monitor's sound joins the recording.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/src/ports/audio_capture.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/util/clock.h"
#include "engine/plugins/audio_recorder/audio_recorder_plugin.h"
#include "engine/src/engine.h"
#include "tests/bridge/audio/pcm_feeder.h"
#include "tests/platform/services/audio/tone_player.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::waitUntil;

constexpr int kRate = 16000;
// What each microphone hears: a constant sample of its own, so that every sample of a recording
// tells where it came from (the speakers' tone takes many other values).
constexpr std::int16_t kFirstMicrophone = 1000;
constexpr std::int16_t kSecondMicrophone = -2000;
const QString kSecondDescription = QStringLiteral("Desk Microphone");

QByteArray constantSamples(std::int16_t value) {
  QByteArray bytes;
  for (int i = 0; i < kRate / 10; ++i) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
  }
  return bytes;
}

std::vector<std::int16_t> wavSamples(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray data = file.readAll().mid(44);
  std::vector<std::int16_t> samples(std::size_t(data.size() / 2));
  std::memcpy(samples.data(), data.constData(), samples.size() * sizeof(std::int16_t));
  return samples;
}

enum class Taker { anotherMicrophone, monitor, nothing };

struct SourceRow {
  const char* name;
  RecordingMode mode;
  Taker taker;
};

void PrintTo(const SourceRow& row, std::ostream* out) {
  *out << row.name;
}

class RecordSourceTable : public ::testing::TestWithParam<SourceRow> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  bool startServices() {
    pulse = std::make_unique<testing::PrivatePulseServer>(
        testing::PrivatePulseServer::Options{.pipeSource = true});
    if (!pulse->running())
      return false;
    feeder = std::make_unique<test::PcmFeeder>(pulse->pipeSourcePath(),
                                               constantSamples(kFirstMicrophone), true);
    orvaneAudioRecorderRegister(&engine);
    return feeder->isRunning();
  }
  std::optional<QByteArray> pactl(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(pulse->environment());
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10'000) || process.exitCode() != 0)
      return std::nullopt;
    return process.readAllStandardOutput();
  }
  // The index of the module whose arguments name `name`.
  QString moduleNaming(const QByteArray& name) {
    const std::optional<QByteArray> modules = pactl({"list", "short", "modules"});
    for (const QByteArray& line : modules.value_or(QByteArray()).split('\n')) {
      const QList<QByteArray> fields = line.split('\t');
      if (fields.size() >= 3 && fields[2].split(' ').contains(name))
        return QString::fromUtf8(fields.first());
    }
    return {};
  }
  // Polls the server's sources until there are `count` (bounded by the wait's own guard).
  bool waitUntilSourcesAre(int count) {
    const auto counted = [&] {
      const std::optional<QByteArray> sources = pactl({"list", "short", "sources"});
      return sources && sources->trimmed().split('\n').size() == count;
    };
    runTask(waitUntil(counted));
    return counted();
  }
  bool addSecondMicrophone() {
    const QString fifo = folder.filePath(QStringLiteral("second.fifo"));
    if (!pactl({"load-module", "module-pipe-source", "source_name=second_mic",
                QStringLiteral("file=") + fifo, "format=s16le", "rate=16000", "channels=1",
                QStringLiteral("source_properties='device.description=\"%1\"'")
                    .arg(kSecondDescription)}))
      return false;
    second = std::make_unique<test::PcmFeeder>(fifo, constantSamples(kSecondMicrophone), true);
    return second->isRunning();
  }

  QTemporaryDir folder;
  SystemClock clock;
  std::unique_ptr<testing::PrivatePulseServer> pulse;
  std::unique_ptr<test::PcmFeeder> feeder;
  std::unique_ptr<test::PcmFeeder> second;
  std::unique_ptr<platform::testing::TonePlayer> speakers;
  engine::Engine engine;
};

TEST_P(RecordSourceTable, FollowsAnotherMicrophoneAndEndsOnAMonitorOrNothing) {
  const SourceRow& row = GetParam();
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  if (row.taker == Taker::anotherMicrophone) {
    ASSERT_TRUE(addSecondMicrophone());
  }
  // The speakers play all along: a recording moved to their monitor would hear it.
  speakers = std::make_unique<platform::testing::TonePlayer>(*pulse, 60);
  ASSERT_TRUE(speakers->playing());
  auto capture = RuntimePorts::standard().microphone(
      engine.applicationMessenger(), clock, nullptr, [] { return false; },
      folder.filePath("meeting-upload"));
  const bool dictation = row.mode == RecordingMode::singleSpeaker;
  auto session = runTask(
      capture->start(dictation ? AudioFileFormat::wavPcm16Mono16k : AudioFileFormat::flacMono16k,
                     row.mode, folder.filePath(QStringLiteral("recording.wav")), dictation));
  std::vector<AudioDeviceEvent> events;
  QObject::connect(session.get(), &AudioCaptureSession::deviceEvent,
                   [&](const AudioDeviceEvent& event) { events.push_back(event); });
  runTask(waitUntil([&] { return session->elapsed() >= 1s; }));

  if (row.taker == Taker::nothing) {
    // The speakers' module first: then the microphone leaves no source behind.
    speakers.reset();
    const QString sink = moduleNaming("sink_name=orvane_test_sink");
    ASSERT_FALSE(sink.isEmpty());
    ASSERT_TRUE(pactl({"unload-module", sink}));
    ASSERT_TRUE(waitUntilSourcesAre(1));
  }
  feeder.reset();
  const QString microphone = moduleNaming("source_name=orvane_test_mic");
  ASSERT_FALSE(microphone.isEmpty());
  ASSERT_TRUE(pactl({"unload-module", microphone}));
  const std::chrono::microseconds unpluggedAt = session->elapsed();

  if (row.taker == Taker::anotherMicrophone) {
    runTask(waitUntil([&] {
      return std::any_of(events.begin(), events.end(), [](const AudioDeviceEvent& event) {
        return event.kind == AudioDeviceEventKind::sourceChanged;
      });
    }));
    // Recording on from the second microphone for a while.
    runTask(waitUntil([&] { return session->elapsed() >= unpluggedAt + 1s; }));
    const AudioCaptureStopResult result = runTask(session->stop());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, AudioDeviceEventKind::sourceChanged);
    EXPECT_FALSE(events.front().fatal);
    EXPECT_EQ(events.front().source, kSecondDescription);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                             [](const AudioDeviceEvent& event) { return event.fatal; }));
    const std::vector<std::int16_t> samples = wavSamples(result.path);
    const auto fromSecond = std::count(samples.begin(), samples.end(), kSecondMicrophone);
    EXPECT_GT(fromSecond, kRate / 2) << "the second microphone's sound is not in the recording";
    EXPECT_EQ(samples.back(), kSecondMicrophone);
    return;
  }

  runTask(waitUntil([&] {
    return std::any_of(events.begin(), events.end(),
                       [](const AudioDeviceEvent& event) { return event.fatal; });
  }));
  EXPECT_EQ(events.back().kind, AudioDeviceEventKind::streamInvalidated);
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const AudioDeviceEvent& event) {
    return event.kind == AudioDeviceEventKind::sourceChanged;
  }));
  // Ended: what was heard before stays, and nothing the speakers played joined it.
  const AudioCaptureStopResult result = runTask(session->stop());
  const std::vector<std::int16_t> samples = wavSamples(result.path);
  ASSERT_FALSE(samples.empty());
  EXPECT_GT(std::count(samples.begin(), samples.end(), kFirstMicrophone), kRate / 2);
  const auto foreign = std::count_if(samples.begin(), samples.end(), [](std::int16_t sample) {
    return sample != kFirstMicrophone && sample != 0;
  });
  EXPECT_EQ(foreign, 0) << "samples from somewhere other than the microphone";
  EXPECT_FALSE(capture->isActive());
}

class RecordWithoutMicrophone : public RecordSourceTable {};

// With its microphone unplugged before the recording, the server's only source is the monitor of
// the speakers, which play: a start says that there is no microphone and records nothing, and a
// microphone plugged in later records again.
TEST_P(RecordWithoutMicrophone, SaysSoAndNeverRecordsTheMonitor) {
  const SourceRow& row = GetParam();
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  speakers = std::make_unique<platform::testing::TonePlayer>(*pulse, 60);
  ASSERT_TRUE(speakers->playing());
  feeder.reset();
  const QString microphone = moduleNaming("source_name=orvane_test_mic");
  ASSERT_FALSE(microphone.isEmpty());
  ASSERT_TRUE(pactl({"unload-module", microphone}));
  ASSERT_TRUE(waitUntilSourcesAre(1));
  auto capture = RuntimePorts::standard().microphone(
      engine.applicationMessenger(), clock, nullptr, [] { return false; },
      folder.filePath("meeting-upload"));
  const bool dictation = row.mode == RecordingMode::singleSpeaker;
  const auto start = [&] {
    return runTask(
        capture->start(dictation ? AudioFileFormat::wavPcm16Mono16k : AudioFileFormat::flacMono16k,
                       row.mode, folder.filePath(QStringLiteral("recording.wav")), dictation));
  };
  std::optional<AudioCaptureFailure> failure;
  try {
    start();
  } catch (const AudioCaptureException& error) {
    failure = error.kind();
  }
  EXPECT_EQ(failure, AudioCaptureFailure::noInputDevice);
  EXPECT_FALSE(capture->isActive());
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("recording.wav"))));

  // A microphone again: it records, and only it.
  ASSERT_TRUE(addSecondMicrophone());
  ASSERT_TRUE(waitUntilSourcesAre(2));
  pactl({"set-default-source", "second_mic"});
  auto session = start();
  runTask(waitUntil([&] { return session->elapsed() >= 1s; }));
  const std::vector<std::int16_t> samples = wavSamples(runTask(session->stop()).path);
  EXPECT_GT(std::count(samples.begin(), samples.end(), kSecondMicrophone), kRate / 2);
  EXPECT_EQ(
      std::count_if(samples.begin(), samples.end(),
                    [](std::int16_t sample) { return sample != kSecondMicrophone && sample != 0; }),
      0)
      << "samples from somewhere other than the microphone";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, RecordWithoutMicrophone,
    ::testing::Values(SourceRow{"dictation", RecordingMode::singleSpeaker, Taker::nothing},
                      SourceRow{"meeting", RecordingMode::multiSpeaker, Taker::nothing}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Unplugs, RecordSourceTable,
    ::testing::Values(SourceRow{"dictation_another_microphone", RecordingMode::singleSpeaker,
                                Taker::anotherMicrophone},
                      SourceRow{"dictation_monitor", RecordingMode::singleSpeaker, Taker::monitor},
                      SourceRow{"dictation_nothing", RecordingMode::singleSpeaker, Taker::nothing},
                      SourceRow{"meeting_another_microphone", RecordingMode::multiSpeaker,
                                Taker::anotherMicrophone},
                      SourceRow{"meeting_monitor", RecordingMode::multiSpeaker, Taker::monitor},
                      SourceRow{"meeting_nothing", RecordingMode::multiSpeaker, Taker::nothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane

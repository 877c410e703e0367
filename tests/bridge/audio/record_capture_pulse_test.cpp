// The microphone capture end to end: the engine's audio recorder plug-in records a private
// PulseAudio daemon's pipe source, fed with the speech fixture at real-time pace, and the
// capture built by the runtime's composition turns it into levels, chunks and WAV files.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "bridge/src/adapters/channel_system_audio_recorder.h"
#include "bridge/src/channel/orvane_platform.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/meeting/default_meeting_session.h"
#include "core/src/meeting/meeting_duration_limit.h"
#include "core/src/ports/audio_capture.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/wav_file_writer.h"
#include "engine/plugins/audio_recorder/audio_recorder_plugin.h"
#include "engine/plugins/audio_recorder/pulse_record_stream.h"
#include "engine/src/engine.h"
#include "engine/src/method_channel.h"
#include "tests/bridge/audio/pcm_feeder.h"
#include "tests/support/audio_markers.h"
#include "tests/support/captured_log.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_recording_host.h"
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
// Seconds by which a loaded machine may delay a capture's start or stop message.
constexpr double kMessageSlack = 0.3;

QByteArray fixtureSamples() {
  QFile file(QStringLiteral(ORVANE_SPEECH_FIXTURE));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().mid(44);
}

QByteArray wavData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().mid(44);
}

std::uint32_t declaredDataSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray header = file.read(44);
  return std::uint32_t(std::uint8_t(header[40])) | std::uint32_t(std::uint8_t(header[41])) << 8 |
         std::uint32_t(std::uint8_t(header[42])) << 16 |
         std::uint32_t(std::uint8_t(header[43])) << 24;
}

// Where `recorded` starts in the endless loop of `fed`, or -1: an exact match of its first
// samples. The source hands the samples on unchanged (same rate, format and full volume).
qsizetype alignment(const QByteArray& recorded, const QByteArray& fed) {
  constexpr qsizetype kProbe = 512;
  if (recorded.size() < kProbe || fed.isEmpty())
    return -1;
  const QByteArray doubled = fed + fed;
  for (qsizetype at = 0; at < fed.size(); at += 2) {
    if (QByteArrayView(doubled).sliced(at, kProbe) == QByteArrayView(recorded).first(kProbe))
      return at;
  }
  return -1;
}

class RecordCapturePulseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(fed.isEmpty());
  }

  // The services, or a skip (a failure in CI) without them.
  bool startServices() {
    pulse = std::make_unique<testing::PrivatePulseServer>(
        testing::PrivatePulseServer::Options{.pipeSource = true});
    if (!pulse->running())
      return false;
    feeder = std::make_unique<test::PcmFeeder>(pulse->pipeSourcePath(), fed);
    orvaneAudioRecorderRegister(&engine);
    return feeder->isRunning();
  }
  // The capture as the running application builds it.
  std::unique_ptr<AudioCapture> makeCapture(SystemAudioRecorder* systemAudio = nullptr,
                                            bool allowed = false) {
    return RuntimePorts::standard().microphone(
        engine.applicationMessenger(), clock, systemAudio, [allowed] { return allowed; },
        folder.filePath("meeting-upload"));
  }

  QTemporaryDir folder;
  QByteArray fed = fixtureSamples();
  SystemClock clock;
  std::unique_ptr<testing::PrivatePulseServer> pulse;
  std::unique_ptr<test::PcmFeeder> feeder;
  engine::Engine engine;
};

// Collects what a session publishes.
struct Published {
  explicit Published(AudioCaptureSession& session) {
    QObject::connect(&session, &AudioCaptureSession::pcmChunk,
                     [this](const QByteArray& chunk) { bytes += chunk; });
    QObject::connect(&session, &AudioCaptureSession::levelChanged,
                     [this](double level) { levels.push_back(level); });
    QObject::connect(&session, &AudioCaptureSession::deviceEvent,
                     [this](const AudioDeviceEvent& event) { events.push_back(event); });
  }
  QByteArray bytes;
  std::vector<double> levels;
  std::vector<AudioDeviceEvent> events;
};

TEST_F(RecordCapturePulseTest, ADictationRecordsTheFedSamplesForItsElapsedTime) {
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  const QString path = folder.filePath("dictation.wav");
  const std::chrono::microseconds skippedBefore = feeder->skipped();
  auto session = runTask(
      capture->start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, path, true));
  Published published(*session);
  // Long enough that a lost or doubled block stands out of the slack of the messages.
  runTask(waitUntil([&] { return published.bytes.size() >= 6 * kRate * 2; }));
  const AudioCaptureStopResult result = runTask(session->stop());
  const std::chrono::microseconds skipped = feeder->skipped() - skippedBefore;

  ASSERT_EQ(result.path, path);
  ASSERT_TRUE(result.frameCount.has_value());
  // The duration runs from the start message to the stop message, the frames from the stream's
  // first block to its last: a loaded machine delays those messages by up to a few hundred
  // milliseconds, which no dropped or doubled block could stay within. Such a machine may also
  // keep the feeder from writing: what it skipped was never there to record, and what it is
  // still behind by at the stop has not reached the source yet.
  const double expected = double((result.duration - skipped).count()) / 1e6 * kRate;
  const double behind = std::chrono::duration<double>(test::PcmFeeder::kLagBound).count() * kRate;
  EXPECT_NEAR(double(*result.frameCount), expected,
              std::max(expected * 0.02, kMessageSlack * kRate) + behind)
      << "duration " << result.duration.count() << " us, skipped " << skipped.count() << " us";
  EXPECT_TRUE(published.events.empty());
  EXPECT_GT(*std::max_element(published.levels.begin(), published.levels.end()), 0.0);

  // The file holds what was published (and the chunks before the test listened), and that is
  // the fed speech from some point on.
  const QByteArray written = wavData(path);
  EXPECT_TRUE(written.endsWith(published.bytes));
  const qsizetype at = alignment(written, fed);
  ASSERT_GE(at, 0) << "the recording does not start with fed samples";
  const QByteArray looped = fed + fed + fed + fed + fed;
  const qsizetype compared = std::min<qsizetype>(written.size(), looped.size() - at);
  EXPECT_TRUE(QByteArrayView(looped).sliced(at, compared) ==
              QByteArrayView(written).first(compared));
}

// The feeder writes 10 ms at a time and the source passes each piece on: the recorder gathers
// them, so the application wakes for blocks of tens of milliseconds (only the tail at the stop
// may be shorter), and nothing is lost on the way.
TEST_F(RecordCapturePulseTest, ChunksArriveInBlocksOfTensOfMilliseconds) {
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  const QString path = folder.filePath("blocks.wav");
  auto session = runTask(
      capture->start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, path, true));
  std::vector<qsizetype> sizes;
  QByteArray bytes;
  QObject::connect(session.get(), &AudioCaptureSession::pcmChunk, [&](const QByteArray& chunk) {
    sizes.push_back(chunk.size());
    bytes += chunk;
  });
  runTask(waitUntil([&] { return bytes.size() >= 2 * kRate * 2; }));
  runTask(session->stop());

  ASSERT_GE(sizes.size(), 2u);
  constexpr qsizetype kBlockBytes =
      qsizetype(engine::PulseRecordStream::kFragmentMs) * kRate / 1000 * 2;
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
    EXPECT_GE(sizes[i], kBlockBytes) << "chunk " << i << " of " << sizes.size();
  EXPECT_TRUE(wavData(path).endsWith(bytes));
}

// A stop keeps everything the microphone heard up to it, for a dictation (streamed) and a
// meeting (a file): what the sound server still holds for the stream is read before it closes.
// The microphone hears markers that say where in its sound a recording ends.
TEST_F(RecordCapturePulseTest, AStopKeepsEverythingHeardUpToIt) {
  fed = test::markerLoop();
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  // The one 10 ms write of the feeder that may still be on its way into the source.
  constexpr qint64 kFeederBlockSamples = 160;
  for (const RecordingMode mode : {RecordingMode::singleSpeaker, RecordingMode::multiSpeaker}) {
    SCOPED_TRACE(toWireName(mode).toStdString());
    const qint64 startedAt = feeder->bytesWritten();
    auto session = runTask(
        capture->start(mode == RecordingMode::singleSpeaker ? AudioFileFormat::wavPcm16Mono16k
                                                            : AudioFileFormat::flacMono16k,
                       mode, folder.filePath(toWireName(mode) + QStringLiteral(".wav")),
                       mode == RecordingMode::singleSpeaker));
    runTask(waitUntil([&] { return feeder->bytesWritten() - startedAt >= 2 * kRate * 2; }));
    const qint64 stoppedAt = feeder->bytesWritten();
    const AudioCaptureStopResult result = runTask(session->stop());

    const QByteArray bytes = wavData(result.path);
    std::vector<short> samples(std::size_t(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(short));
    const std::optional<test::MarkerSpan> span =
        test::markerSpan(samples, startedAt / 2, stoppedAt / 2);
    ASSERT_TRUE(span) << "no marker in the recording";
    EXPECT_GE(span->endSample, stoppedAt / 2 - kFeederBlockSamples)
        << "the recording ends " << double(stoppedAt / 2 - span->endSample) / kRate
        << " s before the stop";
  }
}

// The pipe source stops reading while its only listener is corked, so what was fed meanwhile
// arrives after the resume: a real microphone drops it. Only the levels are looked at here.
TEST_F(RecordCapturePulseTest, LevelsAreZeroWhilePaused) {
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  auto session =
      runTask(capture->start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker,
                             folder.filePath("paused.wav"), true));
  Published published(*session);
  runTask(waitUntil([&] { return published.bytes.size() >= kRate * 2; }));
  EXPECT_GT(*std::max_element(published.levels.begin(), published.levels.end()), 0.0);

  runTask(session->pause());
  EXPECT_TRUE(session->isPaused());
  const size_t levelsAtPause = published.levels.size();
  ASSERT_GT(levelsAtPause, 0u);
  EXPECT_EQ(published.levels.back(), 0.0);
  const qsizetype bytesAtPause = published.bytes.size();
  const auto pausedAt = clock.monotonic();
  runTask(waitUntil([&] { return clock.monotonic() - pausedAt >= 300ms; }));
  for (size_t i = levelsAtPause; i < published.levels.size(); ++i)
    EXPECT_EQ(published.levels[i], 0.0) << "level " << i << " while paused";
  EXPECT_EQ(published.bytes.size(), bytesAtPause);

  runTask(session->resume());
  runTask(waitUntil([&] { return published.bytes.size() >= bytesAtPause + kRate * 2; }));
  EXPECT_GT(*std::max_element(published.levels.begin() + qsizetype(levelsAtPause),
                              published.levels.end()),
            0.0);
  runTask(session->stop());
}

TEST_F(RecordCapturePulseTest, LosingTheRecordStreamGivesAFatalDeviceEvent) {
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  auto session =
      runTask(capture->start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker,
                             folder.filePath("killed.wav"), true));
  Published published(*session);
  runTask(waitUntil([&] { return published.bytes.size() >= kRate; }));

  // The server goes away under the running stream (this pactl has no command to kill one
  // stream, and a stream whose source is unloaded is moved to another source).
  feeder.reset();
  pulse.reset();

  runTask(waitUntil([&] {
    return std::any_of(published.events.begin(), published.events.end(),
                       [](const AudioDeviceEvent& event) { return event.fatal; });
  }));
  EXPECT_EQ(published.events.front().kind, AudioDeviceEventKind::streamInvalidated);
  runTask(session->cancel());
  EXPECT_FALSE(capture->isActive());
}

// Lets this process write files only up to `limit` bytes while it lives; a write beyond fails
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = limit;
    applied_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  bool applied() const { return applied_; }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
  bool applied_ = false;
};

// Where `published` starts within `written`: the smallest even offset from which the rest of the
// file is the beginning of what was published, with at least `minimumOverlap` bytes compared; -1
// if there is none. The session may publish its first chunks before a test can observe it.
qsizetype publishedFrom(const QByteArray& written, const QByteArray& published,
                        qsizetype minimumOverlap) {
  for (qsizetype at = 0; written.size() - at >= minimumOverlap; at += 2) {
    const QByteArrayView rest = QByteArrayView(written).sliced(at);
    if (published.size() >= rest.size() && QByteArrayView(published).first(rest.size()) == rest)
      return at;
  }
  return -1;
}

TEST_F(RecordCapturePulseTest, AfterAFailedWriteTheFileHoldsExactlyTheFramesBeforeIt) {
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  const QString path = folder.filePath("limited.wav");
  test::CapturedLog log(LogLevel::severe);
  auto session = runTask(
      capture->start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, path, true));
  Published published(*session);
  {
    // Half a second of audio fits; the write that crosses the limit fails part-way.
    FileSizeLimit limit(44 + kRate + 1);
    ASSERT_TRUE(limit.applied());
    runTask(waitUntil([&] { return published.bytes.size() >= 2 * kRate; }));
  }
  const AudioCaptureStopResult result = runTask(session->stop());

  const qint64 fileSize = QFileInfo(path).size();
  EXPECT_EQ(qint64(declaredDataSize(path)), fileSize - 44);
  EXPECT_EQ(result.frameCount, (fileSize - 44) / 2);
  EXPECT_LE(fileSize, 44 + kRate + 1);
  EXPECT_EQ((fileSize - 44) % 2, 0);
  // The file is the stream up to the failed write: what this test saw published continues it
  // without a gap, and the chunks after the failure were published but not written.
  const QByteArray written = wavData(path);
  const qsizetype from = publishedFrom(written, published.bytes, kRate / 4);
  ASSERT_GE(from, 0) << "the file and the published chunks do not line up";
  EXPECT_GT(published.bytes.size(), written.size() - from);
  const QStringList lines = log.lines();
  EXPECT_EQ(lines.filter(QStringLiteral("WAV write failed")).size(), 1)
      << lines.join(u'\n').toStdString();
}

// ---- meetings ----

// The native side's system-audio methods as a script: stop writes a one-second WAV at the
// started path, a tone or silence, and answers as the native capture does.
class ScriptedSystemAudio {
 public:
  ScriptedSystemAudio(engine::Engine& engine, bool tone)
      : channel_(engine.nativeMessenger(),
                 QString::fromLatin1(OrvanePlatform::kMethodChannelName)) {
    channel_.setMethodCallHandler(
        [this, tone](const engine::MethodCall& call, engine::MethodResult result) {
          const engine::EncodableMap arguments =
              call.arguments.isMap() ? call.arguments.toMap() : engine::EncodableMap();
          if (call.method == u"systemAudioStart") {
            path = arguments.value(QStringLiteral("path")).toString();
            result.success(engine::EncodableMap{{"sampleRate", 16000}, {"channels", 1}});
          } else if (call.method == u"systemAudioStop") {
            WavFileWriter writer = WavFileWriter::create(path);
            QByteArray samples;
            for (int i = 0; i < kRate; ++i) {
              const int16_t value = tone ? int16_t(8000 * ((i / 20) % 2 == 0 ? 1 : -1)) : 0;
              samples.append(char(value & 0xFF));
              samples.append(char((value >> 8) & 0xFF));
            }
            writer.write(samples);
            writer.close();
            result.success(engine::EncodableMap{{"filePath", path},
                                                {"frameCount", kRate},
                                                {"sampleRate", kRate},
                                                {"channels", 1},
                                                {"sawSignal", tone}});
          } else {
            result.success();
          }
        });
  }

  QString path;

 private:
  engine::MethodChannel channel_;
};

struct MeetingRow {
  const char* name;
  bool optIn;
  bool tone;
  bool merged;
  const char* logLine;
};

class MeetingPulseTable : public RecordCapturePulseTest,
                          public ::testing::WithParamInterface<MeetingRow> {};

TEST_P(MeetingPulseTable, RecordsTheMeetingThroughTheMeetingSession) {
  const MeetingRow& row = GetParam();
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  ScriptedSystemAudio native(engine, row.tone);
  OrvanePlatform platform(engine.applicationMessenger());
  ChannelSystemAudioRecorder systemAudio(platform);
  auto capture = makeCapture(&systemAudio, row.optIn);
  test::CapturedLog log(LogLevel::info);

  test::FakeAppPaths paths;
  SystemScheduler scheduler;
  test::FakeRecordingHost host;
  MeetingHooks hooks;
  hooks.allowEmptyUpload = [] { return false; };
  DefaultMeetingSession meeting(
      host, std::move(hooks),
      MeetingSessionParts{*capture, paths, clock, scheduler, MeetingDurationLimit::fromMinutes(5)});
  ASSERT_TRUE(runTask(meeting.start()));
  const auto startedAt = clock.monotonic();
  // Meetings shorter than 5 s are discarded.
  runTask(waitUntil([&] { return clock.monotonic() - startedAt >= 5500ms; }));
  const MeetingStopReport report = runTask(meeting.stop());
  const auto elapsed = clock.monotonic() - startedAt;

  ASSERT_EQ(report.outcome, MeetingStopOutcome::recorded);
  const MeetingRecording& kept = report.recording.get();
  const QStringList recordings = QDir(paths.recordingsDir()).entryList(QDir::Files);
  ASSERT_EQ(recordings.size(), 1) << recordings.join(u' ').toStdString();
  EXPECT_EQ(QFileInfo(kept.path).fileName(), recordings[0]);
  EXPECT_EQ(recordings[0].startsWith(QStringLiteral("multiSpeaker-merged-")), row.merged);
  EXPECT_TRUE(recordings[0].endsWith(QStringLiteral(".wav")));
  if (row.optIn) {
    EXPECT_EQ(QFileInfo(native.path).absolutePath(), folder.filePath("meeting-upload"));
    EXPECT_FALSE(QFileInfo::exists(native.path));
  } else {
    EXPECT_TRUE(native.path.isEmpty());
  }
  QFile file(kept.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<int16_t> samples = readPcm16MonoWav(file.readAll());
  // The microphone's whole meeting, not the one second of system audio merged into it, and never
  // more audio than time passed. (The feeder keeps real-time pace only roughly on a busy machine,
  // so the lower bound leaves it room.)
  const double elapsedSeconds = std::chrono::duration<double>(elapsed).count();
  EXPECT_GT(double(samples.size()), 4.0 * kRate);
  EXPECT_LT(double(samples.size()), (elapsedSeconds + 0.25) * kRate);
  EXPECT_TRUE(log.lines().join(u'\n').contains(QString::fromUtf8(row.logLine)))
      << log.lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MeetingPulseTable,
    ::testing::Values(MeetingRow{"tone", true, true, true,
                                 "merged system audio into the meeting recording"},
                      MeetingRow{"silence", true, false, false, "system audio produced silence"},
                      MeetingRow{"no_opt_in", false, false, false,
                                 "the platform reports no FLAC encoder; capturing WAV instead"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a recording the machine ends ----

// The sound server goes away during a dictation: the session hears it at once, and the stop
// that follows keeps what was recorded, as long as its audio, not as long as the clock ran.
TEST_F(RecordCapturePulseTest, ADictationWhoseServerWentAwayKeepsItsAudioAndItsLength) {
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  const QString path = folder.filePath("server-gone.wav");
  auto session = runTask(
      capture->start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, path, true));
  Published published(*session);
  runTask(waitUntil([&] { return published.bytes.size() >= 2 * kRate; }));
  feeder.reset();
  pulse.reset();
  runTask(waitUntil([&] { return !published.events.empty(); }));
  EXPECT_TRUE(published.events.front().fatal);
  EXPECT_EQ(published.events.front().fileError, 0);
  // The clock runs on while nothing is recorded.
  const auto lostAt = clock.monotonic();
  runTask(waitUntil([&] { return clock.monotonic() - lostAt >= 1s; }));

  const AudioCaptureStopResult result = runTask(session->stop());
  ASSERT_TRUE(result.frameCount);
  EXPECT_GE(*result.frameCount, kRate / 2);
  EXPECT_EQ(result.duration, std::chrono::microseconds(*result.frameCount * 1'000'000 / kRate));
  EXPECT_EQ(wavData(path).size(), *result.frameCount * 2);
}

struct MeetingLossRow {
  const char* name;
  // The sound server goes away once the meeting holds six seconds.
  bool killServer;
  // The file may grow to this many bytes (0: no limit).
  rlim_t fileLimit;
  const char* notice;
};

class MeetingLossPulseTable : public RecordCapturePulseTest,
                              public ::testing::WithParamInterface<MeetingLossRow> {
 protected:
  static QCoro::Task<void> stopNow(DefaultMeetingSession* meeting,
                                   std::vector<MeetingStopReport>* reports) {
    reports->push_back(co_await meeting->stop());
  }
};

// The machine ends a meeting's recording (the sound server goes away, the file cannot grow):
// the meeting finishes by itself with what it holds, as the person's stop finishes it, and the
// capsule says why and that what was recorded is kept.
TEST_P(MeetingLossPulseTable, FinishesTheMeetingWithWhatItHolds) {
  const MeetingLossRow& row = GetParam();
  ORVANE_REQUIRE_SERVICE(startServices(), "PulseAudio with a pipe source");
  auto capture = makeCapture();
  test::FakeAppPaths paths;
  SystemScheduler scheduler;
  test::FakeRecordingHost host;
  std::vector<MeetingStopReport> reports;
  DefaultMeetingSession* running = nullptr;
  MeetingHooks hooks;
  hooks.allowEmptyUpload = [] { return false; };
  hooks.stopAtMaximumDuration = [&] { return stopNow(running, &reports); };
  DefaultMeetingSession meeting(
      host, std::move(hooks),
      MeetingSessionParts{*capture, paths, clock, scheduler, MeetingDurationLimit::fromMinutes(5)});
  running = &meeting;
  std::optional<FileSizeLimit> limit;
  if (row.fileLimit != 0) {
    limit.emplace(row.fileLimit);
    ASSERT_TRUE(limit->applied());
  }
  ASSERT_TRUE(runTask(meeting.start()));
  const auto startedAt = clock.monotonic();
  runTask(waitUntil([&] { return clock.monotonic() - startedAt >= 6s; }));
  if (row.killServer) {
    feeder.reset();
    pulse.reset();
  }
  runTask(waitUntil([&] { return !reports.empty(); }));
  limit.reset();
  const LocalizedMessage notice = LocalizedMessage::keyed(QString::fromLatin1(row.notice));
  const OverlayState told = OverlayProcessing{RecordingMode::multiSpeaker, notice};
  runTask(waitUntil([&] { return host.overlay() == told; }));

  ASSERT_EQ(reports[0].outcome, MeetingStopOutcome::recorded);
  const MeetingRecording& kept = reports[0].recording.get();
  EXPECT_FALSE(meeting.holdsCapture());
  EXPECT_EQ(host.mode, std::nullopt);
  EXPECT_EQ(host.errorMessage, notice);
  QFile file(kept.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<int16_t> samples = readPcm16MonoWav(file.readAll());
  EXPECT_GT(samples.size(), std::size_t(4 * kRate));
  // The record's length is its audio's.
  EXPECT_NEAR(std::chrono::duration<double>(kept.duration).count(), double(samples.size()) / kRate,
              0.3);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, MeetingLossPulseTable,
    ::testing::Values(MeetingLossRow{"server_gone", true, 0, "recordingMicrophoneStoppedKept"},
                      // Five and a half seconds fit; the file cannot grow past them.
                      MeetingLossRow{"file_full", false, 44 + 11 * kRate, "recordingDiskFullKept"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane

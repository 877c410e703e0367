// The microphone capture's logic over a scripted recorder: states and device events, pause,
// stop and cancel, format fallbacks, error classification, levels and the frame count.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <limits>

#include "bridge/src/audio/capture_levels.h"
#include "bridge/src/audio/capture_paths.h"
#include "bridge/src/audio/record_audio_capture.h"
#include "bridge/src/audio/recorder_error_classifier.h"
#include "bridge/src/audio/wav_frame_count.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/util/wav_format.h"
#include "tests/bridge/audio/fake_recorder_backend.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_system_audio_recorder.h"
#include "tests/support/full_disk.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::FakeRecorderBackend;
using test::runTask;

// Packs 16-bit samples low byte first, the order a PCM WAV file stores them in. The value is
// widened to int before the mask, so negative numbers keep their two's complement bytes: -200 is
// 0xFF38 and becomes 38 FF.
QByteArray samples(std::initializer_list<int16_t> values) {
  QByteArray bytes;
  for (int16_t value : values) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
  }
  return bytes;
}

// Runs a real RecordAudioCapture over a fake backend, clock and system-audio recorder. A test sets
// the failure fields before its first start, because they are copied into the backend when the
// capture asks for one. It then drives the recorder's side through backend() and reads the calls
// made from journal.
class RecordAudioCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  RecordAudioCapture& capture() {
    // Built on first use and then kept, so two starts in one test meet the same capture and its
    // "already active" state.
    if (!capture_)
      capture_ = std::make_unique<RecordAudioCapture>(
          [this] {
            auto backend = std::make_unique<FakeRecorderBackend>();
            // The failures are copied here, at creation. Changing the fields later has no effect
            // on a backend that already exists.
            backend->startFailure = startFailure;
            backend->pauseFailure = pauseFailure;
            backend->stopFailure = stopFailure;
            // The journal is shared, so it can still be read after the session has let go of its
            // backend, as the check for the final "dispose" does.
            journal = backend->journal;
            // The address is noted before ownership passes to the caller with the return.
            backend_ = backend.get();
            return backend;
          },
          clock, &systemAudio, [this] { return systemAudioAllowed; }, folder.filePath("scratch"));
    return *capture_;
  }
  std::shared_ptr<RecordCaptureSession> start(
      RecordingMode mode = RecordingMode::singleSpeaker,
      AudioFileFormat format = AudioFileFormat::wavPcm16Mono16k,
      const QString& name = QStringLiteral("rec.wav")) {
    auto session = runTask(capture().start(format, mode, folder.filePath(name), true));
    // The cast is unchecked: it relies on RecordAudioCapture handing out RecordCaptureSession
    // objects.
    return std::static_pointer_cast<RecordCaptureSession>(session);
  }
  // Valid only between the creation of a backend and its destruction, since the pointer behind it
  // turns null when the backend is deleted.
  FakeRecorderBackend& backend() { return *backend_; }

  // The folder and the fakes are declared before capture_, so they are destroyed after it and
  // outlast the capture that uses them.
  QTemporaryDir folder;
  test::FakeClock clock;
  test::FakeSystemAudioRecorder systemAudio;
  // Read through a callback whenever the capture asks, so unlike the failures below it can be
  // changed between two starts of one test.
  bool systemAudioAllowed = false;
  std::optional<QString> startFailure;
  std::optional<QString> pauseFailure;
  std::optional<QString> stopFailure;
  std::shared_ptr<QStringList> journal;

 private:
  // A QPointer, because the backend is owned elsewhere and this must not dangle once it is
  // deleted.
  QPointer<FakeRecorderBackend> backend_;
  std::unique_ptr<RecordAudioCapture> capture_;
};

// ---- states and device events ----

struct StateRow {
  const char* name;
  // What happens after the start: the session asks the recorder to pause, or the recorder
  // pauses on its own.
  bool askedPause;
  bool unaskedPause;
  // The report under test, sent after the preparation above. It may be empty, when the preparation
  // is itself the case.
  std::function<void(FakeRecorderBackend&)> then;
  // Without a value, the report must give no event at all.
  std::optional<AudioDeviceEvent> expected;
  bool pausedAfter;
};

class CaptureStateTable : public RecordAudioCaptureTest,
                          public ::testing::WithParamInterface<StateRow> {};

TEST_P(CaptureStateTable, GivesTheDeviceEventOfTheRecordersReport) {
  const StateRow& row = GetParam();
  auto session = start();
  std::vector<AudioDeviceEvent> events;
  std::vector<double> levels;
  QObject::connect(session.get(), &AudioCaptureSession::deviceEvent,
                   [&](const AudioDeviceEvent& event) { events.push_back(event); });
  QObject::connect(session.get(), &AudioCaptureSession::levelChanged,
                   [&](double level) { levels.push_back(level); });
  if (row.askedPause)
    runTask(session->pause());
  if (row.unaskedPause)
    emit backend().stateChanged(RecorderState::pause);
  // Drops what the preparation published. In unasked_record_while_paused the recorder's own pause
  // has already given interruptionBegan, which would otherwise be counted beside the expected
  // interruptionEnded.
  events.clear();
  if (row.then)
    row.then(backend());
  if (row.expected) {
    // Exactly one event: a report must not be announced twice. The assert also keeps the index
    // below in range.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], *row.expected);
  } else {
    EXPECT_TRUE(events.empty());
  }
  EXPECT_EQ(session->isPaused(), row.pausedAfter);
  if (row.pausedAfter) {
    // A pause has to publish a closing zero, or a level meter would stay at the last loud value.
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), 0.0);
  }
  // The connected lambdas refer to vectors that are destroyed before the session, so the session
  // is ended while they still exist.
  runTask(session->cancel());
}

// The event for a recording that cannot go on. The middle argument is the fatal flag, which the
// interruption events in the rows below leave false.
AudioDeviceEvent fatal(const char* detail) {
  return {AudioDeviceEventKind::streamInvalidated, true, QString::fromUtf8(detail)};
}

// A pause or resume that nobody asked for is an interruption and not fatal, while a stop or a lost
// stream is fatal and leaves isPaused false. An error's text reaches the event word for word
// ("source gone"); an end that brings no text gets a fixed detail such as capture_stream_closed.
INSTANTIATE_TEST_SUITE_P(
    Rows, CaptureStateTable,
    ::testing::Values(
        StateRow{"asked_pause", true, false, {}, std::nullopt, true},
        StateRow{"unasked_pause", false, false,
                 [](FakeRecorderBackend& b) { emit b.stateChanged(RecorderState::pause); },
                 AudioDeviceEvent{AudioDeviceEventKind::interruptionBegan, false,
                                  QStringLiteral("recorder_paused_unexpectedly")},
                 true},
        StateRow{"unasked_record_while_paused", false, true,
                 [](FakeRecorderBackend& b) { emit b.stateChanged(RecorderState::record); },
                 AudioDeviceEvent{AudioDeviceEventKind::interruptionEnded, false,
                                  QStringLiteral("recorder_resumed")},
                 false},
        StateRow{"record_while_recording", false, false,
                 [](FakeRecorderBackend& b) { emit b.stateChanged(RecorderState::record); },
                 std::nullopt, false},
        StateRow{"unasked_stop", false, false,
                 [](FakeRecorderBackend& b) { emit b.stateChanged(RecorderState::stop); },
                 fatal("recorder_stopped_unexpectedly"), false},
        StateRow{"pcm_stream_ends", false, false, [](FakeRecorderBackend& b) { emit b.pcmEnded(); },
                 fatal("capture_stream_closed"), false},
        StateRow{"pcm_stream_error", false, false,
                 [](FakeRecorderBackend& b) { emit b.pcmError(QStringLiteral("source gone")); },
                 fatal("source gone"), false},
        StateRow{"state_stream_error", false, false,
                 [](FakeRecorderBackend& b) { emit b.stateError(QStringLiteral("state lost")); },
                 fatal("state lost"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pause, stop, cancel ----

TEST_F(RecordAudioCaptureTest, PausesOnceResumesOnlyWhenPausedAndCountsPausesOut) {
  auto session = start();
  clock.advance(1s);
  runTask(session->resume());  // not paused: nothing reaches the recorder
  runTask(session->pause());
  // The second pause succeeds but is not passed on, so the journal counts one.
  runTask(session->pause());
  // Time spent paused: elapsed() has to stay at the 1 s reached before it.
  clock.advance(3s);
  EXPECT_EQ(session->elapsed(), 1s);
  runTask(session->resume());
  clock.advance(500ms);
  // 1 s before the pause plus 500 ms after the resume; the 3 s between them are left out.
  EXPECT_EQ(session->elapsed(), 1500ms);
  EXPECT_EQ(journal->count(QStringLiteral("pause")), 1);
  EXPECT_EQ(journal->count(QStringLiteral("resume")), 1);
  runTask(session->cancel());
}

TEST_F(RecordAudioCaptureTest, StopTwiceFailsAndCancelAfterStopKeepsTheFile) {
  auto session = start();
  // Eight bytes, so four mono frames. At 16000 frames a second they last 4 / 16000 s = 250 us,
  // although the clock moves on by 2 s.
  backend().pcmChunk(samples({100, -100, 200, -200}));
  clock.advance(2s);
  const AudioCaptureStopResult result = runTask(session->stop());
  EXPECT_EQ(result.path, folder.filePath("rec.wav"));
  // As long as its audio (four frames), not as the clock ran.
  EXPECT_EQ(result.duration, 250us);
  EXPECT_EQ(result.frameCount, 4);
  // A finished session refuses a second stop with an error, whereas the cancel below is accepted
  // and does nothing to the saved file.
  const auto again = test::failureOf<AudioCaptureException>(session->stop());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->message(), QStringLiteral("capture session already finished"));
  runTask(session->cancel());
  EXPECT_TRUE(QFileInfo::exists(result.path));
  EXPECT_EQ(journal->last(), QStringLiteral("dispose"));
}

TEST_F(RecordAudioCaptureTest, OneSessionAtATimeAndANewOneAfterTheEnd) {
  auto first = start();
  EXPECT_TRUE(capture().isActive());
  // The refusal has to come while the first session is still held; the cancel afterwards shows
  // that it left that session usable.
  const auto busy = test::failureOf<AudioCaptureException>(
      capture().start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker,
                      folder.filePath("b.wav"), false));
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->kind(), AudioCaptureFailure::alreadyActive);
  // Cancel deletes the recording and frees the capture, so the second start can use the same file
  // name again.
  runTask(first->cancel());
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("rec.wav")));
  EXPECT_FALSE(capture().isActive());
  auto second = start();
  // A stop frees the capture just as a cancel does.
  runTask(second->stop());
  EXPECT_FALSE(capture().isActive());
}

TEST_F(RecordAudioCaptureTest, AFailedStartIsClassifiedAndLeavesNoFile) {
  // The text fits two groups, permission and sample rate. Permission is expected to win.
  startFailure = QStringLiteral("Permission denied by the sample rate");
  // Installed before the start, so that it catches the line logged while the start fails.
  test::CapturedLog log;
  const auto failure = test::failureOf<AudioCaptureException>(
      capture().start(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker,
                      folder.filePath("a.wav"), true));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), AudioCaptureFailure::permissionDenied);
  EXPECT_EQ(failure->message(), *startFailure);
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("a.wav")));
  EXPECT_FALSE(capture().isActive());
  EXPECT_TRUE(
      log.lines().join(u'\n').contains(QStringLiteral("capture start failed (permissionDenied)")));
}

TEST_F(RecordAudioCaptureTest, AFailedPauseIsClassifiedAndTheSessionGoesOn) {
  // Set before start(), because the backend takes its copy when it is created.
  pauseFailure = QStringLiteral("device unavailable");
  auto session = start();
  const auto failure = test::failureOf<AudioCaptureException>(session->pause());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), AudioCaptureFailure::noInputDevice);
  // The paused state must not change until the recorder has really paused, or a later resume would
  // be sent to a recorder that is still running.
  EXPECT_FALSE(session->isPaused());
  runTask(session->cancel());
}

TEST_F(RecordAudioCaptureTest, DictationWritesChunksAndPublishesThemWithThrottledLevels) {
  auto session = start();
  QList<QByteArray> published;
  std::vector<double> levels;
  QObject::connect(session.get(), &AudioCaptureSession::pcmChunk,
                   [&](const QByteArray& chunk) { published << chunk; });
  QObject::connect(session.get(), &AudioCaptureSession::levelChanged,
                   [&](double level) { levels.push_back(level); });
  const QByteArray loud = samples({32767, 32767});
  backend().pcmChunk(loud);
  backend().pcmChunk(QByteArray());  // ignored
  backend().pcmChunk(loud);          // within 1/15 s: no level
  // 100 ms is more than the 1/15 s (about 67 ms) between levels, so the next chunk publishes one
  // again.
  clock.advance(100ms);
  backend().pcmChunk(samples({0, 0}));
  // The throttle holds back levels, not audio: three chunks come out but two levels.
  EXPECT_EQ(published, (QList<QByteArray>{loud, loud, samples({0, 0})}));
  EXPECT_EQ(levels, (std::vector<double>{1.0, 0.0}));
  const AudioCaptureStopResult result = runTask(session->stop());
  // Three chunks of two frames each, so the chunk that gave no level was written too.
  EXPECT_EQ(result.frameCount, 6);
}

// ---- format fallbacks and paths ----

struct PathRow {
  const char* name;
  RecordingMode mode;
  AudioFileFormat format;
  // Both names are relative to the temporary folder.
  const char* requested;
  const char* recorded;
  const char* logLine;  // empty: none expected
};

class CapturePathTable : public RecordAudioCaptureTest,
                         public ::testing::WithParamInterface<PathRow> {};

TEST_P(CapturePathTable, RecordsWavAtTheFallbackPath) {
  const PathRow& row = GetParam();
  // Opened before the start and kept past the stop, so it sees a fallback line from either.
  test::CapturedLog log(LogLevel::info);
  auto session = start(row.mode, row.format, QString::fromUtf8(row.requested));
  const AudioCaptureStopResult result = runTask(session->stop());
  // Callers have to use the path in the result, as it can differ from the one they asked for.
  EXPECT_EQ(result.path, folder.filePath(QString::fromUtf8(row.recorded)));
  EXPECT_EQ(result.format, AudioFileFormat::wavPcm16Mono16k);
  EXPECT_TRUE(QFileInfo::exists(result.path));
  if (*row.logLine) {
    EXPECT_TRUE(log.lines().join(u'\n').contains(QString::fromUtf8(row.logLine)))
        << log.lines().join(u'\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CapturePathTable,
    ::testing::Values(
        PathRow{"dictation_flac", RecordingMode::singleSpeaker, AudioFileFormat::flacMono16k,
                "d.flac", "d.flac",
                "voice input always captures wavPcm16Mono16k; ignoring the requested flacMono16k"},
        PathRow{"meeting_flac_capitals", RecordingMode::multiSpeaker, AudioFileFormat::flacMono16k,
                "m.FLAC", "m.wav", "the platform reports no FLAC encoder; capturing WAV instead"},
        PathRow{"meeting_no_extension", RecordingMode::multiSpeaker,
                AudioFileFormat::wavPcm16Mono16k, "meeting", "meeting.wav", ""},
        PathRow{"meeting_wav_capitals", RecordingMode::multiSpeaker,
                AudioFileFormat::wavPcm16Mono16k, "m.WAV", "m.WAV", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapturePathsTest, TheSystemAudioScratchFileIsNamedByItsUtcMilliseconds) {
  // 1718000000123456 us is 1718000000123 ms; the remaining 456 us are dropped. Only the string is
  // compared, so the folder need not exist.
  EXPECT_EQ(
      systemAudioScratchPath(QStringLiteral("/private"), instantFromMicros(1'718'000'000'123'456)),
      QStringLiteral("/private/orvane-system-audio-1718000000123.wav"));
}

// ---- meetings with system audio ----

TEST_F(RecordAudioCaptureTest, AMeetingRecordsSystemAudioInThePrivateFolderOnlyWhenAllowed) {
  systemAudioAllowed = true;
  auto session = start(RecordingMode::multiSpeaker, AudioFileFormat::flacMono16k, "m.flac");
  ASSERT_EQ(systemAudio.started.size(), 1);
  // The system audio goes to the scratch folder given to the capture, not beside the meeting's own
  // file.
  EXPECT_EQ(QFileInfo(systemAudio.started[0]).absolutePath(), folder.filePath("scratch"));
  EXPECT_TRUE(backend().polling);
  runTask(session->pause());
  // Pause and cancel have to reach both recorders, or the two tracks would drift apart or one
  // would be left running.
  EXPECT_EQ(systemAudio.pauseCalls, 1);
  runTask(session->cancel());
  EXPECT_EQ(systemAudio.cancelCalls, 1);
  // FLAC falls back to WAV here, so m.wav is the file that the cancel has to remove.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("m.wav")));

  // The permission is asked for again at the next start. The count below stays at 1, so the second
  // meeting began no system audio.
  systemAudioAllowed = false;
  auto alone = start(RecordingMode::multiSpeaker);
  EXPECT_EQ(systemAudio.started.size(), 1);
  runTask(alone->stop());
}

// ---- error classification ----

struct ClassifyRow {
  const char* text;
  AudioCaptureFailure expected;
};

// Makes a failing row print its text instead of the bytes of the struct.
void PrintTo(const ClassifyRow& row, std::ostream* out) {
  *out << row.text;
}

class ClassifyTable : public ::testing::TestWithParam<ClassifyRow> {};

TEST_P(ClassifyTable, ClassifiesByTheFirstMatchingGroup) {
  EXPECT_EQ(classifyRecorderError(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Matching ignores case and the order of the groups matters: "PERMISSION refused at sample rate
// 16000" is a permission error, and so is a lost PulseAudio connection that ends in "Access
// denied". The word for device alone does not mean a missing one, so "设备 busy" becomes
// engineStartFailed, as does a text that fits no narrower group. Rows are named by index, since
// these texts are not valid test names.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClassifyTable,
    ::testing::Values(
        ClassifyRow{"PERMISSION refused at sample rate 16000",
                    AudioCaptureFailure::permissionDenied},
        ClassifyRow{"HRESULT 0x80070005", AudioCaptureFailure::permissionDenied},
        ClassifyRow{"麦克风权限被拒绝", AudioCaptureFailure::permissionDenied},
        ClassifyRow{"no input device: No such entity", AudioCaptureFailure::noInputDevice},
        ClassifyRow{"找不到音频设备", AudioCaptureFailure::noInputDevice},
        ClassifyRow{"设备 busy", AudioCaptureFailure::engineStartFailed},
        ClassifyRow{"bad sample rate", AudioCaptureFailure::noUsableInputFormat},
        ClassifyRow{"不支持的格式", AudioCaptureFailure::noUsableInputFormat},
        // The recorder's words when the sound server cannot be reached, or
        // refuses the program.
        ClassifyRow{"Connection refused", AudioCaptureFailure::soundServerUnavailable},
        ClassifyRow{"cannot connect to PulseAudio: Connection refused",
                    AudioCaptureFailure::soundServerUnavailable},
        ClassifyRow{"PulseAudio connection lost: Timeout",
                    AudioCaptureFailure::soundServerUnavailable},
        ClassifyRow{"PulseAudio connection lost: Access denied",
                    AudioCaptureFailure::permissionDenied},
        ClassifyRow{"record stream ended: Internal error", AudioCaptureFailure::engineStartFailed}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// ---- levels ----

TEST(CaptureLevelsTest, MapsPcmAndDbfsOntoZeroToOne) {
  // One byte is less than a sample, so there is nothing to measure.
  EXPECT_EQ(levelFromPcm(QByteArray(1, '\x7f')), 0.0);
  // Full scale lies near 0 dBFS, above the -5 dB at which the level reaches its top, so it is held
  // at 1.
  EXPECT_EQ(levelFromPcm(samples({32767, 32767})), 1.0);
  // Silence has no finite decibel value, yet it must give a plain 0.
  EXPECT_EQ(levelFromPcm(samples({0, 0, 0})), 0.0);
  EXPECT_EQ(levelFromDb(-50), 0.0);
  EXPECT_EQ(levelFromDb(-5), 1.0);
  // The scale is linear from -50 to -5 dB: (-27.5 + 50) / 45 = 0.5.
  EXPECT_DOUBLE_EQ(levelFromDb(-27.5), 0.5);
  // NaN fails every ordered comparison, so a plain clamp could let it through to the meter.
  EXPECT_EQ(levelFromDb(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(levelFromDb(-1000), 0.0);
}

// ---- frame count ----

QByteArray wavWithData(std::uint32_t declared, qsizetype actual, int channels = 1) {
  // Starts from a header for no data, so that the declared size and the number of bytes that
  // follow can be set apart from each other.
  QByteArray bytes = buildWavHeader(WavFormat{16000, channels, 16}, 0);
  const char size[4] = {char(declared & 0xFF), char((declared >> 8) & 0xFF),
                        char((declared >> 16) & 0xFF), char((declared >> 24) & 0xFF)};
  // Bytes 40 to 43 of the 44-byte header hold the data size, low byte first. Four bytes replace
  // four, so the header's length stays the same.
  bytes.replace(40, 4, QByteArray(size, 4));
  return bytes + QByteArray(actual, '\x02');
}

struct FrameRow {
  const char* name;
  QByteArray bytes;
  std::optional<qint64> expected;
};

class FrameCountTable : public ::testing::TestWithParam<FrameRow> {};

TEST_P(FrameCountTable, CountsTheFramesOfTheWrittenFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath("f.wav");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().bytes);
  // Closing flushes the buffered bytes; before that the count could read a shorter file.
  file.close();
  EXPECT_EQ(countWavFrames(path), GetParam().expected);
}

// A plausible declared size wins: 10 declared bytes give 5 frames although 100 follow. With 0 or
// 0xFFFFFFFF the real length counts, and 101 bytes give 50 frames, the odd one dropped. Stereo
// frames take 4 bytes, so 400 give 100. Without a usable header, what lies past byte 44 counts as
// 16-bit mono: (56 - 44) / 2 = 6 and (144 - 44) / 2 = 50.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrameCountTable,
    ::testing::Values(FrameRow{"declared", wavWithData(100, 100), 50},
                      FrameRow{"declared_smaller", wavWithData(10, 100), 5},
                      FrameRow{"streaming_size", wavWithData(0xFFFFFFFF, 101), 50},
                      FrameRow{"zero_size", wavWithData(0, 64), 32},
                      FrameRow{"stereo", wavWithData(400, 400, 2), 100},
                      FrameRow{"header_only", wavWithData(0, 0), 0},
                      FrameRow{"truncated_header",
                               QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0'), 6},
                      FrameRow{"not_riff", QByteArray(144, 'x'), 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameCountTest, AMissingFileCountsNoFrames) {
  EXPECT_EQ(countWavFrames(QStringLiteral("/nonexistent/none.wav")), 0);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// ---- a capture that ends by itself ----

struct EndRow {
  const char* name;
  RecordingMode mode;
  // Ends the recording after one second of audio and three of the clock.
  std::function<void(FakeRecorderBackend&)> end;
  // The errno that the first event must carry, or 0 when the recording ended for a reason other
  // than its file.
  int fileError;
};

void PrintTo(const EndRow& row, std::ostream* out) {
  *out << row.name;
}

class CaptureEndTable : public RecordAudioCaptureTest,
                        public ::testing::WithParamInterface<EndRow> {};

// The session hears at once that the recording ended, why (a file error names its cause), and a
// stop afterwards keeps the file and gives the length of its audio, not of the clock.
TEST_P(CaptureEndTable, TellsTheSessionAndKeepsTheLengthOfTheAudio) {
  const EndRow& row = GetParam();
  auto session = start(row.mode);
  std::vector<AudioDeviceEvent> events;
  QObject::connect(session.get(), &AudioCaptureSession::deviceEvent,
                   [&](const AudioDeviceEvent& event) { events.push_back(event); });
  // 32000 bytes are 16000 frames, one second. A meeting is fed no chunks here, as its recorder
  // writes the file itself.
  if (row.mode == RecordingMode::singleSpeaker)
    backend().pcmChunk(QByteArray(2 * 16000, '\x01'));
  // Three seconds on the clock against at most one of audio, so a duration taken from the clock
  // would show.
  clock.advance(3s);
  row.end(backend());

  // More than one event may follow, as meeting_file_full sends two reports. The first has to be
  // fatal and carry the cause, because that is what a listener acts on.
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(events.front().fatal);
  EXPECT_EQ(events.front().fileError, row.fileError);
  // An end the session did not ask for does not finish it: this first stop still has to succeed
  // and hand over the file.
  const AudioCaptureStopResult result = runTask(session->stop());
  EXPECT_TRUE(QFileInfo::exists(result.path));
  const qint64 frames = row.mode == RecordingMode::singleSpeaker ? 16000 : 1600;
  EXPECT_EQ(result.frameCount, frames);
  // 16000 frames give 1,000,000 us and a meeting's 1600 give 100,000 us.
  EXPECT_EQ(result.duration, std::chrono::microseconds(frames * 1'000'000 / 16000));
}

// The rows cover both ways a file failure arrives: in a dictation the session's own write fails,
// in a meeting the recorder reports it.
INSTANTIATE_TEST_SUITE_P(
    Ends, CaptureEndTable,
    ::testing::Values(
        EndRow{"dictation_recorder_stopped", RecordingMode::singleSpeaker,
               [](FakeRecorderBackend& b) { emit b.stateChanged(RecorderState::stop); }, 0},
        EndRow{"dictation_stream_error", RecordingMode::singleSpeaker,
               [](FakeRecorderBackend& b) {
                 emit b.pcmError(QStringLiteral("PulseAudio connection lost"));
               },
               0},
        EndRow{"dictation_file_full", RecordingMode::singleSpeaker,
               [](FakeRecorderBackend& b) {
                 // The limit lasts only until this lambda returns, so the stop that follows can
                 // write to the file again.
                 const testing::FullDisk full;
                 // These 1600 frames fail to be written and must not be counted: the result stays
                 // at 16000, not 17600.
                 b.pcmChunk(QByteArray(3200, '\x02'));
               },
               EFBIG},
        EndRow{"meeting_file_full", RecordingMode::multiSpeaker,
               [](FakeRecorderBackend& b) {
                 // The write error comes before the stop report, so the first event names ENOSPC
                 // and not just an unexpected stop.
                 emit b.writeFailed(ENOSPC, QStringLiteral("write: No space left on device"));
                 emit b.stateChanged(RecorderState::stop);
               },
               ENOSPC},
        EndRow{"meeting_recorder_stopped", RecordingMode::multiSpeaker,
               [](FakeRecorderBackend& b) { emit b.stateChanged(RecorderState::stop); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane

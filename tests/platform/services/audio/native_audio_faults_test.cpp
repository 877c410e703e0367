// The native audio services against hostile input and a failing world: WAV headers a user could
// edit into the history, a transcode under way when the plug-in goes, a transcode that throws,
// and a sound server that goes away in the middle of a system-audio recording.

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/src/util/logger.h"
#include "platform/src/os/pulse/pulse_monitor_recorder.h"
#include "platform/src/services/audio/flac_transcode.h"
#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"
#include "platform/src/services/audio/system_audio_capture.h"
#include "tests/platform/services/audio/audio_fixtures.h"
#include "tests/platform/services/audio/tone_player.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using orvane::testing::PrivatePulseServer;

// Hang guards, not timing assertions: a loaded machine may be slow, a fault is minutes slow.
constexpr auto kAnswerGuard = std::chrono::seconds(60);
constexpr auto kQuitGuard = std::chrono::seconds(30);

// A PCM WAV file whose header says what the row says, followed by `dataBytes` of silence.
void writeWav(const QString& path, std::uint16_t channels, std::uint32_t rate,
              std::uint32_t declaredDataBytes, qint64 dataBytes) {
  QByteArray header;
  const auto put32 = [&header](std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    header.append(bytes, 4);
  };
  const auto put16 = [&header](std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    header.append(bytes, 2);
  };
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
  header.append("RIFF");
  put32(36 + declaredDataBytes);
  header.append("WAVEfmt ");
  put32(16);
  put16(1);  // PCM
  put16(channels);
  put32(rate);
  put32(rate * blockAlign);
  put16(blockAlign);
  put16(16);
  header.append("data");
  put32(declaredDataBytes);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(header), header.size());
  // Sparse where the file system allows: a long recording costs no disk.
  ASSERT_TRUE(file.resize(header.size() + dataBytes));
}

Outcome<engine::EncodableMap> ask(OrvaneAudioTranscodeAdapter& adapter, const QString& source,
                                  const QString& target) {
  auto answer = std::make_shared<std::promise<Outcome<engine::EncodableMap>>>();
  auto future = answer->get_future();
  adapter.transcodeToFlac(source, target, [answer](Outcome<engine::EncodableMap> outcome) {
    answer->set_value(std::move(outcome));
  });
  if (future.wait_for(kAnswerGuard) != std::future_status::ready)
    return OrvaneChannelError("unanswered", "no answer within the guard");
  return future.get();
}

QString codeOf(const Outcome<engine::EncodableMap>& outcome) {
  const auto* error = std::get_if<OrvaneChannelError>(&outcome);
  return error ? error->code() : QStringLiteral("success");
}

struct HostileHeader {
  const char* name;
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint32_t declaredDataBytes;
  const char* code;  // the answer's code
};

class HostileWavHeaders : public ::testing::TestWithParam<HostileHeader> {};

TEST_P(HostileWavHeaders, AreAnsweredAsFailuresAndLeaveNoOutput) {
  const HostileHeader& row = GetParam();
  QTemporaryDir folder;
  const QString source = folder.filePath("hostile.wav");
  writeWav(source, row.channels, row.rate, row.declaredDataBytes, 4096);
  OrvaneAudioTranscodeAdapter adapter;
  const Outcome<engine::EncodableMap> answer = ask(adapter, source, folder.filePath("out"));
  EXPECT_EQ(codeOf(answer), row.code)
      << (std::holds_alternative<OrvaneChannelError>(answer)
              ? std::get<OrvaneChannelError>(answer).message().toStdString()
              : std::string("transcoded"));
  EXPECT_FALSE(QFile::exists(folder.filePath("out/hostile.flac")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileWavHeaders,
    ::testing::Values(HostileHeader{"RateZero", 1, 0, 4096, "not_supported"},
                      HostileHeader{"RateOne", 1, 1, 4096, "not_supported"},
                      HostileHeader{"RateOfABillion", 1, 1'000'000'000, 4096, "not_supported"},
                      HostileHeader{"NoChannel", 0, 16000, 4096, "not_supported"},
                      HostileHeader{"TwoHundredChannels", 200, 16000, 4000, "not_supported"},
                      HostileHeader{"FourThousandChannels", 4096, 16000, 4096, "not_supported"},
                      HostileHeader{"DataBeyondTheFile", 1, 16000, 1'000'000'000, "io_failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the process can still map beyond what it maps now.
rlim_t addressSpaceWith(rlim_t headroom) {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return RLIM_INFINITY;
  const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
}

// Transcodes `source` with little room above what the process maps now; the exit code tells
// whether it was refused as unreadable.
[[noreturn]] void transcodeUnderAMemoryLimit(const QString& source, const QString& target) {
  const rlim_t bytes = addressSpaceWith(rlim_t{256} << 20);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
  OrvaneAudioTranscodeAdapter adapter;
  const Outcome<engine::EncodableMap> answer = ask(adapter, source, target);
  std::_Exit(codeOf(answer) == QStringLiteral("not_supported") ? 0 : 1);
}

// The header of a 4 KB file once sized a buffer of a gigabyte: under a memory limit the worker
// died of std::bad_alloc and took the process with it.
TEST(HostileWavHeaderUnderAMemoryLimit, IsRefusedBeforeAnyBufferIsSized) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QTemporaryDir folder;
  const QString source = folder.filePath("one-hertz.wav");
  writeWav(source, 1, 1, 4096, 4096);
  EXPECT_EXIT(transcodeUnderAMemoryLimit(source, folder.filePath("out")),
              ::testing::ExitedWithCode(0), "");
}

TEST(TranscodeWorker, AnswersWhateverATranscodeThrowsAndGoesOn) {
  QTemporaryDir folder;
  const QString source = folder.filePath("in.wav");
  testing::writeToneFile(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 1600);
  int calls = 0;
  OrvaneAudioTranscodeAdapter adapter(
      [&calls](const QString&, const QString&,
               std::stop_token) -> std::variant<TranscodedAudio, AudioTranscodeError> {
        if (++calls == 1)
          throw std::bad_alloc();
        throw 42;
      });
  const auto first = ask(adapter, source, folder.filePath("out"));
  ASSERT_TRUE(std::holds_alternative<OrvaneChannelError>(first));
  EXPECT_EQ(std::get<OrvaneChannelError>(first),
            OrvaneChannelError("io_failed", "the transcode failed: std::bad_alloc"));
  const auto second = ask(adapter, source, folder.filePath("out"));
  EXPECT_EQ(std::get<OrvaneChannelError>(second),
            OrvaneChannelError("io_failed", "the transcode failed: unknown error"));
}

// Quitting while a meeting of hours is transcoded: the plug-in goes at once, the transcode is
// answered as stopped and leaves no half-written FLAC.
TEST(TranscodeWorker, AQuitDoesNotWaitForALongTranscode) {
  QTemporaryDir folder;
  const QString source = folder.filePath("long.wav");
  // Six hours of 48 kHz stereo: minutes of resampling.
  const std::uint32_t dataBytes = 0xFFFF0000u;
  writeWav(source, 2, 48000, dataBytes, dataBytes);
  const QString output = folder.filePath("out/long.flac");
  auto adapter = std::make_unique<OrvaneAudioTranscodeAdapter>();
  auto answer = std::make_shared<std::promise<Outcome<engine::EncodableMap>>>();
  auto answered = answer->get_future();
  adapter->transcodeToFlac(
      source, folder.filePath("out"),
      [answer](Outcome<engine::EncodableMap> outcome) { answer->set_value(std::move(outcome)); });
  const auto guard = std::chrono::steady_clock::now() + kAnswerGuard;
  while (!QFile::exists(output) && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(QFile::exists(output)) << "the transcode never started";

  auto quit = std::async(std::launch::async, [&adapter] { adapter.reset(); });
  ASSERT_EQ(quit.wait_for(kQuitGuard), std::future_status::ready)
      << "the plug-in's end waited for the transcode";
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(answered.get(), (Outcome<engine::EncodableMap>(OrvaneChannelError(
                                "io_failed", "the transcoder shut down before this transcode"))));
  EXPECT_FALSE(QFile::exists(output));
}

// Notices the capture's warning that its sound server went away; the warning comes from
// PulseAudio's thread.
class LossNotice {
 public:
  LossNotice() {
    id_ = log_root::addHandler([this](const LogRecord& record) {
      if (record.message.contains(QStringLiteral("lost its sound server")))
        seen_ = true;
    });
  }
  ~LossNotice() { log_root::removeHandler(id_); }
  bool seen() const { return seen_; }

 private:
  std::atomic<bool> seen_{false};
  int id_ = 0;
};

TEST(SystemAudioServerLoss, FailsTheStopInsteadOfPaddingTheFile) {
  PrivatePulseServer pulse;
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  platform::testing::TonePlayer tone(pulse, 20);
  ASSERT_TRUE(tone.playing());
  LossNotice notice;
  QTemporaryDir folder;
  SystemAudioCapture capture(&PulseMonitorRecorder::open);
  ASSERT_FALSE(capture.start(folder.filePath("meeting.wav")).has_value());

  ASSERT_EQ(::kill(static_cast<pid_t>(pulse.pid()), SIGKILL), 0);
  const auto guard = std::chrono::steady_clock::now() + kAnswerGuard;
  while (!notice.seen() && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(notice.seen()) << "the loss of the server was never noticed";

  const auto stopped = capture.stop();
  ASSERT_TRUE(std::holds_alternative<OrvaneChannelError>(stopped))
      << "the stop answered a recording whose rest is padding";
  EXPECT_EQ(std::get<OrvaneChannelError>(stopped).code(), "audio_capture_failed");
  EXPECT_TRUE(std::get<OrvaneChannelError>(stopped).message().startsWith("the sound server"))
      << std::get<OrvaneChannelError>(stopped).message().toStdString();
  EXPECT_FALSE(capture.isRunning());
}

}  // namespace
}  // namespace orvane::platform

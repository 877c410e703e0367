/*
 * Checks the FLAC transcode against real files on disk. Each row of a table makes its source in a
 * fresh temporary folder, runs the transcode into a directory that does not exist yet, and
 * compares either the channel error or the decoded output, its file mode and its wire map. The
 * FLAC is decoded again, so the reported values are held against what the file really contains. A
 * separate test sends two sources with the same base name to one target directory.
 */
#include "platform/src/services/audio/flac_transcode.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "tests/platform/services/audio/audio_fixtures.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using testing::writeToneFile;

struct Fixture {
  const char* file;
  // Runs inside the test body, once the temporary folder exists; the table only stores it.
  std::function<void(const QString& path)> make;
};

struct TranscodeRow {
  const char* name;
  Fixture source;
  // Success: the source's rate and the 16 kHz frames expected (±1 for the resampler's edge).
  int sourceRate = 0;
  // For example, 120000 frames at 48 kHz last 2.5 s, which is 40000 frames at 16 kHz.
  std::int64_t frames = 0;
  // Failure: the channel code and message (a prefix when `messagePrefix`).
  const char* code = nullptr;
  const char* message = nullptr;
  bool messagePrefix = false;
};

Fixture tone(const char* file, int format, int rate, int channels, std::int64_t frames) {
  // Captures by copy because the closure runs long after tone() has returned.
  return {file, [=](const QString& path) { writeToneFile(path, format, rate, channels, frames); }};
}

// Makes the whole file first and then cuts it, so the header still declares the full length. A
// 16-bit mono WAV of 32000 frames has 64044 bytes; 40 per cent keeps 25617, and without the 44
// header bytes that leaves 12786 whole frames, the position the table expects in the error
// message.
Fixture cutShort(Fixture whole, int keepPercent) {
  return {whole.file, [=](const QString& path) {
            whole.make(path);
            testing::truncateFile(path, keepPercent);
          }};
}

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

class TranscodeRows : public ::testing::TestWithParam<TranscodeRow> {};

TEST_P(TranscodeRows, GiveSixteenKilohertzMonoFlacOrFailWithoutOutput) {
  const TranscodeRow& row = GetParam();
  QTemporaryDir folder;
  const QString source = folder.filePath(row.source.file);
  row.source.make(source);
  const QString target = folder.filePath("out/nested");
  const auto outcome = transcodeToFlacFile(source, target);
  const QString output = QDir(target).filePath(QFileInfo(source).completeBaseName() + ".flac");

  if (row.code) {
    ASSERT_TRUE(std::holds_alternative<AudioTranscodeError>(outcome));
    const OrvaneChannelError error = transcodeChannelError(std::get<AudioTranscodeError>(outcome));
    EXPECT_EQ(error.code(), row.code);
    if (row.messagePrefix)
      EXPECT_TRUE(error.message().startsWith(row.message)) << error.message().toStdString();
    else
      EXPECT_EQ(error.message(), row.message);
    // This also covers sources that fail partway, such as the WAV that stops at frame 12786: a
    // partly written FLAC must not stay behind.
    EXPECT_FALSE(QFile::exists(output));
    return;
  }
  ASSERT_TRUE(std::holds_alternative<TranscodedAudio>(outcome))
      << std::get<AudioTranscodeError>(outcome).message.toStdString();
  const TranscodedAudio& audio = std::get<TranscodedAudio>(outcome);
  const auto decoded = testing::decodeFlac(audio.filePath);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_NEAR(static_cast<double>(decoded->frames), static_cast<double>(row.frames), 1.0);
  EXPECT_EQ(decoded->sampleRate, 16000u);
  EXPECT_EQ(decoded->channels, 1u);
  EXPECT_EQ(decoded->bitsPerSample, 16u);
  // Private whatever the umask, like every file of the application.
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &info), 0);
  // The mask keeps the set-id and sticky bits as well, so the check fails if one of them is set.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  TranscodedAudio expected;
  expected.filePath = output;
  // At 16 kHz a millisecond is 16 frames, so 40000 frames give 2500 ms. The decoded count is used
  // because the row's own may be one frame off.
  expected.durationMs = std::llround(static_cast<double>(decoded->frames) / 16.0);
  expected.sizeBytes = QFileInfo(output).size();
  expected.sourceSampleRate = row.sourceRate;
  EXPECT_EQ(audio, expected);
  EXPECT_EQ(transcodedAudioWire(audio),
            (engine::EncodableMap{{"filePath", output},
                                  {"durationMs", std::int64_t{expected.durationMs}},
                                  {"sizeBytes", std::int64_t{expected.sizeBytes}},
                                  {"sourceSampleRate", row.sourceRate},
                                  {"sampleRate", 16000},
                                  {"channels", 1},
                                  {"codec", "flac"},
                                  {"contentType", "audio/flac"}}));
}

// Fields are set by position, so failure rows pass 0 for the rate and the frames to reach the code
// and message. The row names become part of the test names and must stay unique, with no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, TranscodeRows,
    ::testing::Values(
        TranscodeRow{"StereoWav48k", tone("meeting.wav", kWav16, 48000, 2, 120000), 48000, 40000},
        TranscodeRow{"MonoWav44k", tone("a.wav", kWav16, 44100, 1, 44100), 44100, 16000},
        TranscodeRow{"EightBitWav",
                     tone("b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, 22050), 22050,
                     16000},
        TranscodeRow{"FloatWav", tone("c.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 2, 16000),
                     32000, 8000},
        TranscodeRow{"FlacInput",
                     tone("d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000, 1, 40000), 16000,
                     40000},
        TranscodeRow{"NoFrames", tone("e.wav", kWav16, 16000, 1, 0), 0, 0, "io_failed",
                     "the transcode produced no frames"},
        TranscodeRow{"NotAudio",
                     {"f.wav",
                      [](const QString& path) {
                        // The file closes when this local goes out of scope, so the words are
                        // written before the transcode opens the path.
                        QFile file(path);
                        file.open(QIODevice::WriteOnly);
                        file.write("this is not a sound file, only words\n");
                      }},
                     0,
                     0,
                     "not_supported",
                     "",
                     true},
        // The data chunk declares 32000 frames; the file holds 12800 of them.
        TranscodeRow{"WavCutInTheMiddle", cutShort(tone("g.wav", kWav16, 16000, 1, 32000), 40), 0,
                     0, "io_failed", "source read failed at frame 12786 of 32000"},
        TranscodeRow{
            "FlacCutInTheMiddle",
            cutShort(tone("h.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000, 1, 64000), 50), 0, 0,
            "io_failed", "source read failed at frame ", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlacTranscode, ReplacesTheFlacOfAnEarlierSourceWithTheSameBaseName) {
  QTemporaryDir folder;
  const QString target = folder.filePath("out");
  writeToneFile(folder.filePath("same.wav"), kWav16, 16000, 1, 32000);
  writeToneFile(folder.filePath("same.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000, 1, 8000);
  ASSERT_TRUE(std::holds_alternative<TranscodedAudio>(
      transcodeToFlacFile(folder.filePath("same.wav"), target)));
  const auto second = transcodeToFlacFile(folder.filePath("same.flac"), target);
  ASSERT_TRUE(std::holds_alternative<TranscodedAudio>(second));
  // The second source has 8000 frames, 500 ms at 16 kHz, while the first lasts 2000 ms, so the
  // answer cannot describe the earlier transcode.
  EXPECT_EQ(std::get<TranscodedAudio>(second).durationMs, 500);
  // One entry means the later output took over the name instead of getting a new one beside it.
  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"same.flac"});
}

}  // namespace
}  // namespace orvane::platform

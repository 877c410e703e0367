/*
 * Checks the mixing of a microphone and a system recording into one 16-bit mono WAV. mixPcm16Mono,
 * which works on samples in memory, is tested with small hand-computed signals and then serves as
 * the yardstick for mixWavFilesSync, which streams files. mixWavFiles is run as a task to see that
 * results and exceptions come through. Inputs are built from a header plus raw samples, so single
 * fields can be falsified, and outputs are read back through the parser.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/audio/wav_mixer.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/wav_format.h"
#include "core/src/util/wav_parser.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/core/audio/flac_reference_decoder.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::pcmBytes;

// The header takes the data size in bytes, hence two per sample.
QByteArray monoWav(const std::vector<int16_t>& samples, uint32_t rate = 16000) {
  return buildWavHeader(WavFormat{rate, 1, 16}, samples.size() * 2) + pcmBytes(samples);
}

// Each test gets its own folder, which QTemporaryDir removes with its files when the fixture is
// destroyed.
class WavMixerTest : public testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }
  QString write(const QString& name, const QByteArray& bytes) const {
    test::writeFile(path(name), bytes);
    return path(name);
  }
  // The mixed file's samples, checking that it is a canonical 16-bit mono WAV.
  std::vector<int16_t> mixedSamples(const QString& file, uint32_t rate = 16000) const {
    const QByteArray bytes = test::readFile(file);
    const WavInfo info = parseWav(bytes);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form.
    EXPECT_EQ(info.format, (WavFormat{rate, 1, 16}));
    EXPECT_EQ(info.dataOffset, 44);
    return test::pcmSamples(bytes.mid(44));
  }

  QTemporaryDir dir_;
};

TEST_F(WavMixerTest, MixIsAsLongAsTheLongerRecording) {
  const auto mic = test::whiteNoise(3 * 16000, 8000, 1);
  const auto system = test::whiteNoise(5 * 16000, 8000, 2);
  // The "meetings" folder does not exist yet; the mixer has to create it.
  const QString out = path(QStringLiteral("meetings/merged.wav"));
  const WavMixReport report =
      mixWavFilesSync(out, write("mic.wav", monoWav(mic)), write("system.wav", monoWav(system)));
  // Five seconds at 16 kHz. The gain of 1.0 is what lets the loop below expect plain sums, with
  // silence in place of the microphone after its three seconds.
  EXPECT_EQ(report.frames, 5 * 16000);
  EXPECT_EQ(report.sampleRate, 16000);
  EXPECT_EQ(report.gain, 1.0);
  const auto mixed = mixedSamples(out);
  ASSERT_EQ(mixed.size(), system.size());
  for (size_t i = 0; i < mixed.size(); ++i)
    ASSERT_EQ(mixed[i], (i < mic.size() ? mic[i] : 0) + system[i]) << i;
  // The mix must not be readable by group or others, and the listing shows that no further file is
  // left beside it.
  EXPECT_EQ(QFile(out).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  EXPECT_EQ(QDir(path("meetings")).entryList(QDir::Files), QStringList{"merged.wav"});
}

TEST_F(WavMixerTest, OneGainKeepsTheLoudestPassageFromClipping) {
  // The first pair sums to 65534, so the gain is 32767 / 65534 = 0.5. The same factor applies to
  // the quiet samples, and the missing fourth system sample counts as 0.
  const WavMixResult loud =
      mixPcm16Mono(std::vector<int16_t>{32767, 3, -3, 1}, std::vector<int16_t>{32767, 0, 0}, 16000);
  EXPECT_EQ(loud.report.gain, 0.5);
  EXPECT_EQ(loud.report.micPeak, 1.0);
  EXPECT_EQ(loud.report.systemPeak, 1.0);
  // 65534 and then 1.5, -1.5 and 0.5 round half away from zero.
  EXPECT_EQ(loud.samples, (std::vector<int16_t>{32767, 2, -2, 1}));

  // -32768 has no positive counterpart in 16 bits, so even this single sample needs a gain just
  // below 1; -1 becomes about -0.99997 and rounds back to -1.
  const WavMixResult low = mixPcm16Mono(std::vector<int16_t>{-32768, -1}, {}, 16000);
  EXPECT_EQ(low.report.gain, 32767.0 / 32768);
  EXPECT_EQ(low.samples, (std::vector<int16_t>{-32767, -1}));

  const WavMixResult silent =
      mixPcm16Mono(std::vector<int16_t>(100, 0), std::vector<int16_t>(50, 0), 16000);
  // Silence and empty input must not lead to a division by zero: levels are 0 and the gain stays
  // 1.
  EXPECT_EQ(silent.report, (WavMixReport{100, 16000, 0, 0, 0, 0, 1}));
  EXPECT_EQ(mixPcm16Mono({}, {}, 8000).report, (WavMixReport{0, 8000, 0, 0, 0, 0, 1}));
}

TEST_F(WavMixerTest, ReportNamesLevelsAndGain) {
  const WavMixResult result =
      mixPcm16Mono(std::vector<int16_t>{16384, -16384}, std::vector<int16_t>{100}, 16000);
  EXPECT_NEAR(result.report.micRms, 16384 / 32767.0, 1e-12);
  // The level is taken over the length of the mix, not of the recording: one sample of 100 over
  // two frames gives 70.7 / 32767, printed as 0.0022.
  EXPECT_NEAR(result.report.systemRms, std::sqrt(100.0 * 100 / 2) / 32767, 1e-12);
  EXPECT_EQ(result.report.toString(),
            QStringLiteral("WavMixReport(2f @16000Hz, mic peak 0.500/rms 0.5000, system peak "
                           "0.003/rms 0.0022, gain 1.000)"));
}

// Files are streamed in blocks; the result must equal the mix of the whole signals, also
// when they span many blocks and their headers hold more than the canonical chunks.
TEST_F(WavMixerTest, StreamedFilesMixLikeWholeSignals) {
  // Unequal lengths, one of them odd, make one input run out while the other still delivers.
  const auto mic = test::whiteNoise(200001, 30000, 3);
  const auto system = test::whiteNoise(150000, 30000, 4);
  // A large "LIST" chunk ahead of the samples, and a data size that overstates the file.
  QByteArray micFile = monoWav(mic);
  // Offset 36 is where the data chunk begins in a canonical header. The four size bytes are 100000
  // in little-endian order, matching the filler, so a reader that steps over chunks finds the
  // samples.
  micFile.insert(36,
                 QByteArray("LIST") + QByteArray("\xA0\x86\x01\x00", 4) + QByteArray(100000, 'x'));
  QByteArray systemFile = monoWav(system);
  // Offset 40 holds the size of the data chunk; the reader has to stop at the end of the file
  // instead.
  systemFile.replace(40, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
  const QString out = path("out.wav");
  // The target already exists, so the mix must replace it completely.
  write("out.wav", "an older mix");
  const WavMixReport report =
      mixWavFilesSync(out, write("mic.wav", micFile), write("system.wav", systemFile));
  const WavMixResult expected = mixPcm16Mono(mic, system, 16000);
  // Makes sure the signals really need scaling. The gain depends on the loudest sum anywhere, so a
  // gain worked out block by block would not give this result.
  EXPECT_LT(expected.report.gain, 1.0);
  EXPECT_EQ(report, expected.report);
  EXPECT_EQ(mixedSamples(out), expected.samples);
}

TEST_F(WavMixerTest, RefusesRecordingsItCannotMixAndWritesNothing) {
  const QString mic16 = write("mic16.wav", monoWav({1, 2, 3}));
  const QString sys48 = write("sys48.wav", monoWav({1, 2, 3}, 48000));
  const QString stereo =
      write("stereo.wav", buildWavHeader(WavFormat{16000, 2, 16}, 8) + pcmBytes({1, 2, 3, 4}));
  const QString bytes8 = write("8bit.wav", buildWavHeader(WavFormat{16000, 1, 8}, 2) + "ab");
  const QString garbage = write("garbage.wav", "RIFF....AVI ");
  struct Case {
    QString mic, system, message;
  };
  // The rates in the message stand in the order microphone, system; the format cases put the bad
  // file on either side.
  const std::vector<Case> cases = {
      {mic16, sys48, "sample rate mismatch: 16000 vs 48000"},
      {stereo, mic16, "expected 16-bit mono WAV, got 16-bit 2ch"},
      {mic16, bytes8, "expected 16-bit mono WAV, got 8-bit 1ch"},
      {mic16, garbage, "not a RIFF/WAVE file"},
  };
  const QString out = path("mix.wav");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    try {
      mixWavFilesSync(out, c.mic, c.system);
      ADD_FAILURE();
    } catch (const WavFormatException& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    // Checked after each refusal, since a leftover from one case would hide the cause in the next.
    EXPECT_FALSE(QFile::exists(out));
  }
  // A file that cannot be opened is an I/O failure, a different exception from a format that
  // cannot be mixed.
  EXPECT_THROW(mixWavFilesSync(out, mic16, path("missing.wav")), FileIoException);
  EXPECT_FALSE(QFile::exists(out));
}

TEST_F(WavMixerTest, RunsOnAWorkerAndPassesFailuresThrough) {
  const QString mic = write("mic.wav", monoWav({100, 200}));
  const QString system = write("system.wav", monoWav({1}));
  const WavMixReport report = test::runTask(mixWavFiles(path("mix.wav"), mic, system));
  // The second frame has only the microphone: 100 + 1 = 101, then 200 + 0.
  EXPECT_EQ(report.frames, 2);
  EXPECT_EQ(mixedSamples(path("mix.wav")), (std::vector<int16_t>{101, 200}));
  // The exception arises inside the task and must arrive at the waiting caller with its type
  // intact.
  EXPECT_THROW(test::runTask(mixWavFiles(path("mix2.wav"), mic, write("x.wav", "RIFF"))),
               WavFormatException);
}

TEST(ReadPcm16MonoWavTest, ReadsSamplesAndIgnoresAnOddLastByte) {
  // The header declares 5 bytes: two samples and one byte over, which must not become a third
  // sample.
  QByteArray wav = buildWavHeader(WavFormat{16000, 1, 16}, 5) + pcmBytes({-2, 7}) + "\x01";
  EXPECT_EQ(readPcm16MonoWav(wav), (std::vector<int16_t>{-2, 7}));
  EXPECT_THROW(readPcm16MonoWav(buildWavHeader(WavFormat{16000, 2, 16}, 4) + "abcd"),
               WavFormatException);
}

}  // namespace
}  // namespace orvane

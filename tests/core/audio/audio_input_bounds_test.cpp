// What a small or foreign input can make the audio tools do: a tiny file declaring a very low
// rate, a large file the mixer refuses, and working folders that someone else made.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/audio/audio_conversion_exception.h"
#include "core/src/audio/audio_pcm_converter.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/audio/audio_transcoder.h"
#include "core/src/audio/byte_source.h"
#include "core/src/audio/pcm16_wav_file.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/audio/wav_pcm16k_reader.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/wav_format.h"
#include "core/src/util/wav_parser.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/core/audio/flac_reference_decoder.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using Kind = AudioTranscodeErrorKind;

// Bytes this process has read from files so far (/proc/self/io, "rchar").
qint64 bytesReadSoFar() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:"))
      return line.mid(6).trimmed().toLongLong();
  }
  return -1;
}

// 2,000 samples of 16-bit mono: 4,044 bytes with the header.
QByteArray smallWav(int sampleRate) {
  return test::wavBytes(1, 1, sampleRate, 16, test::pcmBytes(test::whiteNoise(2000, 8000, 3)));
}

// Each source sample becomes 16,000 / rate output samples: at a few hertz a file of a few
// kilobytes would need gigabytes. Below the floor a source is refused before its output is made.
TEST(AudioInputBounds, SourcesDeclaringAVeryLowRateAreRefused) {
  QTemporaryDir dir;
  const struct {
    int rate;
    bool refused;
  } cases[] = {{1, true}, {999, true}, {1000, false}, {8000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const QByteArray wav = smallWav(c.rate);
    ASSERT_EQ(wav.size(), 4044);
    const QString source = dir.filePath(QStringLiteral("rate-%1.wav").arg(c.rate));
    test::writeFile(source, wav);
    const QString target = dir.filePath(QStringLiteral("out"));
    if (!c.refused) {
      const ConvertedPcm converted = AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(wav);
      EXPECT_EQ(converted.pcm.size(), 2000 * 16000 / c.rate * 2);
      EXPECT_EQ(AudioTranscoder::transcodeSync(source, target).sourceSampleRate, c.rate);
      continue;
    }
    const QString message =
        QStringLiteral("unsupported sample rate %1 Hz (below 1000 Hz)").arg(c.rate);
    try {
      AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(wav);
      ADD_FAILURE() << "converted";
    } catch (const AudioConversionException& e) {
      EXPECT_EQ(e.message(), message);
      EXPECT_FALSE(e.isUnreadableSource());
    }
    try {
      AudioTranscoder::transcodeSync(source, target);
      ADD_FAILURE() << "transcoded";
    } catch (const AudioTranscodeException& e) {
      EXPECT_EQ(e.kind(), Kind::conversionFailed);
      EXPECT_EQ(e.message(), message);
    }
    EXPECT_FALSE(QFileInfo::exists(AudioTranscoder::outputPathFor(source, target)));
  }
}

// Upsampling multiplies the samples: the reader feeds the resampler so that no piece handed
// on is larger than a normal one, whatever the rate.
TEST(AudioInputBounds, PiecesStayBoundedWhateverTheRate) {
  for (const int rate : {1000, 8000, 16000, 48000}) {
    SCOPED_TRACE(rate);
    const QByteArray wav = test::wavBytes(
        3, 1, rate, 32,
        QByteArray(static_cast<qsizetype>(rate) * 5 * 4, '\0'));  // 5 s of float silence
    const MemoryByteSource source(wav);
    WavPcm16kReader reader(source);
    int64_t total = 0;
    size_t largest = 0;
    reader.run([&](std::span<const int16_t> piece) {
      total += static_cast<int64_t>(piece.size());
      largest = std::max(largest, piece.size());
    });
    EXPECT_EQ(total, reader.outputSamples());
    EXPECT_EQ(total, 5 * 16000);
    EXPECT_LE(largest, 32768u);
  }
}

// The mixer opens recordings by their header. One it refuses (here 32-bit float) is refused
// from the header alone: the rest of the file is never read.
TEST(AudioInputBounds, TheMixerReadsNoMoreOfAFileItRefuses) {
  QTemporaryDir dir;
  const QString refused = dir.filePath(QStringLiteral("float.wav"));
  test::writeFile(refused, test::wavBytes(3, 1, 16000, 32, QByteArray(24 << 20, '\0')));
  const qint64 before = bytesReadSoFar();
  ASSERT_GE(before, 0);
  EXPECT_THROW(Pcm16WavFile{refused}, WavFormatException);
  EXPECT_LT(bytesReadSoFar() - before, 1 << 20);

  // Nor one without samples at all: a header, then a large chunk of something else.
  QByteArray noSamples = test::wavBytes(1, 1, 16000, 16, QByteArray());
  noSamples.truncate(36);  // up to the end of the "fmt " chunk
  noSamples += "JUNK" + QByteArray("\x00\x00\x80\x01", 4) + QByteArray(24 << 20, 'j');
  const QString withoutData = dir.filePath(QStringLiteral("no-data.wav"));
  test::writeFile(withoutData, noSamples);
  const qint64 beforeNoData = bytesReadSoFar();
  EXPECT_THROW(Pcm16WavFile{withoutData}, WavFormatException);
  EXPECT_LT(bytesReadSoFar() - beforeNoData, 1 << 20);

  // A header region longer than the first read (a large chunk before the samples) is read
  // whole, once, and the samples are found behind it.
  const std::vector<int16_t> samples = test::whiteNoise(1000, 8000, 4);
  QByteArray padded = test::wavBytes(1, 1, 16000, 16, test::pcmBytes(samples));
  const QByteArray junk = "JUNK" + QByteArray("\x00\x00\x02\x00", 4) + QByteArray(0x20000, 'j');
  padded.insert(36, junk);  // after the "fmt " chunk
  const QString longHeader = dir.filePath(QStringLiteral("long-header.wav"));
  test::writeFile(longHeader, padded);
  const Pcm16WavFile file(longHeader);
  ASSERT_EQ(file.sampleCount(), 1000);
  std::vector<int16_t> read(1000);
  file.read(0, read);
  EXPECT_EQ(read, samples);
}

// Folders the tools write into before an upload: one that someone else made (or that others
// can reach into) is refused, and nothing is written into it.
TEST(AudioInputBounds, WorkingFoldersThatAreNotPrivateAreRefused) {
  test::FakeAppPaths paths;
  QTemporaryDir sources;
  const QString source = sources.filePath(QStringLiteral("take.wav"));
  test::writeFile(source, smallWav(16000));
  const QString mic = sources.filePath(QStringLiteral("mic.wav"));
  const QString system = sources.filePath(QStringLiteral("system.wav"));
  test::writeFile(mic, smallWav(16000));
  test::writeFile(system, smallWav(16000));

  const QString open = paths.collectionTempDir();
  ASSERT_TRUE(QDir().mkpath(open));
  ::chmod(QFile::encodeName(open).constData(), 0777);
  EXPECT_THROW(test::runTask(AudioTranscoder::transcodeForCollection(source, paths, nullptr)),
               FileIoException);
  EXPECT_TRUE(QDir(open).isEmpty());

  const QString shared = paths.recordingsDir();
  ASSERT_TRUE(QDir().mkpath(shared));
  ::chmod(QFile::encodeName(shared).constData(), 0755);
  EXPECT_THROW(mixWavFilesSync(shared + QStringLiteral("/mixed.wav"), mic, system),
               FileIoException);
  EXPECT_TRUE(QDir(shared).isEmpty());

  // Made by the tools themselves, private: both work.
  ::chmod(QFile::encodeName(open).constData(), 0700);
  ::chmod(QFile::encodeName(shared).constData(), 0700);
  EXPECT_EQ(test::runTask(AudioTranscoder::transcodeForCollection(source, paths, nullptr)).path,
            open + QStringLiteral("/take.flac"));
  EXPECT_EQ(mixWavFilesSync(shared + QStringLiteral("/mixed.wav"), mic, system).frames, 2000);
}

}  // namespace
}  // namespace orvane

/*
 * Checks WAV files byte by byte as they stand on disk, after a normal close, after failed writes
 * and while the writer is still open. The table rows inject a failure into a chosen write and
 * compare the append results, the frame count, the sample bytes and the header fields. Separate
 * tests cover creation over an old file and in a missing folder, and the clamping of header sizes.
 * The helpers read the fields at fixed offsets, which rests on a header of exactly 44 bytes.
 */
#include "platform/src/services/audio/wav_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

#include "core/src/util/wav_format.h"
#include "tests/platform/services/audio/failing_wav_output.h"

namespace orvane::platform {
namespace {

using testing::WriteFailure;
using Samples = std::vector<std::int16_t>;

std::uint32_t u32At(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

std::uint16_t u16At(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

Samples samplesAfterHeader(const QByteArray& bytes) {
  // The division drops a trailing odd byte: 9 bytes after the header give 4 samples. The caller
  // must have checked that there are at least 44 bytes, or the count would be negative before the
  // cast.
  Samples samples(static_cast<std::size_t>((bytes.size() - 44) / 2));
  if (samples.empty())
    return samples;  // no data to convert (and no buffer to convert into)
  qFromLittleEndian<std::int16_t>(bytes.constData() + 44, static_cast<qsizetype>(samples.size()),
                                  samples.data());
  return samples;
}

// A file that can't be opened reads as empty, which then fails the callers' size checks.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct WriterRow {
  const char* name;
  int channels;
  std::vector<Samples> appends;
  WriteFailure failure;  // write 1 is the placeholder header, write 2 the first append
  // May be shorter than appends: an append without an entry here is expected to succeed.
  std::vector<bool> appendFails;
  qint64 frames;
  Samples data;  // the sample bytes on disk after close
  bool closeFails;
};

class WavWriterRows : public ::testing::TestWithParam<WriterRow> {};

TEST_P(WavWriterRows, WriteTheSamplesAndDeclareTheirWholeFrames) {
  const WriterRow& row = GetParam();
  QTemporaryDir folder;
  const QString path = folder.filePath("out.wav");
  auto made =
      WavWriter::createOn(testing::failingWavOutput(path, row.failure), path, 16000, row.channels);
  // Must be an ASSERT, since std::get on the error alternative would throw.
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WavWriter>>(made));
  WavWriter& writer = *std::get<std::unique_ptr<WavWriter>>(made);
  for (std::size_t i = 0; i < row.appends.size(); ++i) {
    const bool fails = i < row.appendFails.size() && row.appendFails[i];
    EXPECT_EQ(writer.append(row.appends[i]).has_value(), fails) << "append " << i;
  }
  EXPECT_EQ(writer.frameCount(), row.frames);
  EXPECT_EQ(writer.close().has_value(), row.closeFails);
  // This also holds in the row whose first close reported an error: the error is given once.
  EXPECT_FALSE(writer.close().has_value()) << "a second close does nothing";
  // Unlike an append refused after a failed cut, which reports an error, one after close is
  // ignored without any.
  EXPECT_FALSE(writer.append(Samples{9, 9}).has_value());
  EXPECT_EQ(writer.frameCount(), row.frames) << "appends after close are ignored";

  const QByteArray bytes = readAll(path);
  ASSERT_GE(bytes.size(), 44);
  EXPECT_EQ(samplesAfterHeader(bytes), row.data);
  if (row.closeFails)
    return;
  // Derived from whole frames and not from the bytes on disk. Five samples on two channels are 2
  // frames, so the header declares 2 * 2 * 2 = 8 bytes although 10 were written.
  const std::uint32_t dataSize = static_cast<std::uint32_t>(row.frames * row.channels * 2);
  EXPECT_EQ(bytes.left(4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so it is the data size plus 44 - 8 = 36.
  EXPECT_EQ(u32At(bytes, 4), dataSize + 36);
  EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16At(bytes, 20), 1);
  EXPECT_EQ(u16At(bytes, 22), row.channels);
  EXPECT_EQ(u32At(bytes, 24), 16000u);
  EXPECT_EQ(u32At(bytes, 28), 16000u * static_cast<std::uint32_t>(row.channels) * 2);
  EXPECT_EQ(u16At(bytes, 32), row.channels * 2);
  EXPECT_EQ(u16At(bytes, 34), 16);
  EXPECT_EQ(bytes.mid(36, 4), "data");
  EXPECT_EQ(u32At(bytes, 40), dataSize);
}

// Long ramps exceed 16 bits and wrap in the cast: index 8966 gives 32762 and index 8967 gives
// 32769, stored as -32767. Positive and negative samples are therefore both covered.
Samples ramp(int count) {
  Samples samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 7 - 30000);
  return samples;
}

// In the two rows with WriteFailure{3, 3, ...} the second append gets 3 bytes out, 04 00 05. If
// the cut works, the file returns to 1, 2, 3 and the next append adds 7, 8, which makes 5 frames.
// If it fails, 9 data bytes remain and read back as 1, 2, 3, 4, while the frame count stays at 3.
INSTANTIATE_TEST_SUITE_P(
    Table, WavWriterRows,
    ::testing::Values(
        WriterRow{"ClosedWithoutAppend", 1, {}, {}, {}, 0, {}, false},
        WriterRow{"EmptyAppend", 1, {{}}, {}, {false}, 0, {}, false},
        WriterRow{"OneSecondMono", 1, {ramp(16000)}, {}, {false}, 16000, ramp(16000), false},
        WriterRow{
            "TwoChannelsCountWholeFrames", 2, {{1, 2, 3, 4, 5}}, {}, {}, 2, {1, 2, 3, 4, 5}, false},
        // An odd number of bytes reached the file: they are cut off and the next append
        // starts on a sample boundary.
        WriterRow{"PartialOddWriteIsCutBack",
                  1,
                  {{1, 2, 3}, {4, 5, 6}, {7, 8}},
                  WriteFailure{3, 3, false},
                  {false, true, false},
                  5,
                  {1, 2, 3, 7, 8},
                  false},
        WriterRow{"FailedWriteOfNothingLeavesTheFrameCount",
                  1,
                  {{1, 2}, {3}},
                  WriteFailure{2, 0, false},
                  {true, false},
                  1,
                  {3},
                  false},
        // The cut fails too: the end of the file is unknown, so nothing more is appended and
        // close reports it.
        WriterRow{"FailedCutRefusesLaterAppends",
                  1,
                  {{1, 2, 3}, {4, 5, 6}, {7, 8}},
                  WriteFailure{3, 3, true},
                  {false, true, true},
                  3,
                  {1, 2, 3, 4},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavWriter, CreationReplacesAnExistingFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath("old.wav");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(1000, 'x'));
  old.close();
  auto made = WavWriter::create(path, 16000, 1);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WavWriter>>(made));
  // The writer is still open here, so the header is on disk from creation on, and none of the 1000
  // old bytes is left behind it.
  EXPECT_EQ(QFile(path).size(), 44);
}

TEST(WavWriter, CreationInAMissingFolderFailsWithTheSystemsError) {
  QTemporaryDir folder;
  auto made = WavWriter::create(folder.filePath("none/out.wav"), 16000, 1);
  ASSERT_TRUE(std::holds_alternative<AudioFileError>(made));
  EXPECT_EQ(std::get<AudioFileError>(made).code, ENOENT);
}

// What a kill leaves while the system audio is recorded: every whole frame appended, and a
// header that declares all of them but at most the last kRecordingHeaderRefresh.
TEST(WavWriter, AFileCutOffWhileItIsWrittenDeclaresAllButItsLastMoments) {
  QTemporaryDir folder;
  const QString path = folder.filePath("system.wav");
  auto made = WavWriter::create(path, 16000, 1);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WavWriter>>(made));
  WavWriter& writer = *std::get<std::unique_ptr<WavWriter>>(made);
  const qint64 refresh = static_cast<qint64>(recordingHeaderRefreshBytes(WavFormat{16000, 1, 16}));
  for (int appended = 1; appended <= 60; ++appended) {
    ASSERT_FALSE(writer.append(ramp(1600)).has_value());  // 100 ms
    // The file as the next start would find it, with the writer still open.
    const QByteArray bytes = readAll(path);
    const qint64 held = bytes.size() - 44;
    // Each append must have reached the file when it returns, without waiting for close: 1600
    // samples are 3200 bytes.
    ASSERT_EQ(held, appended * 3200);
    const qint64 declared = u32At(bytes, 40);
    EXPECT_LE(declared, held);
    // The header may lag behind the data but never by a full refresh interval, and the check above
    // keeps it from declaring bytes that are not there.
    EXPECT_LT(held - declared, refresh) << "after " << appended << " appends";
    EXPECT_EQ(u32At(bytes, 4), declared + 36);
  }
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  // The mask removes the file type bits; what is left must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_FALSE(writer.close().has_value());
  // Closing brings the header level with all 60 appends, 192000 bytes.
  EXPECT_EQ(u32At(readAll(path), 40), 60u * 3200u);
}

struct HeaderRow {
  qint64 requested;
  std::uint32_t riff;
  std::uint32_t data;
};

class WavHeaderSizes : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(WavHeaderSizes, ClampToThirtyTwoBits) {
  const QByteArray header = WavWriter::header(16000, 1, GetParam().requested);
  ASSERT_EQ(header.size(), 44);
  EXPECT_EQ(u32At(header, 4), GetParam().riff);
  EXPECT_EQ(u32At(header, 40), GetParam().data);
}

// A negative size counts as 0. The two fields clamp separately: 4294967258 + 36 = 4294967294 still
// fits, 4294967260 + 36 is one too many so only the RIFF size is clamped, and 4294967296 clamps
// both.
INSTANTIATE_TEST_SUITE_P(Table, WavHeaderSizes,
                         ::testing::Values(HeaderRow{-5, 36, 0}, HeaderRow{0, 36, 0},
                                           HeaderRow{4294967258LL, 4294967294u, 4294967258u},
                                           HeaderRow{4294967260LL, 4294967295u, 4294967260u},
                                           HeaderRow{4294967296LL, 4294967295u, 4294967295u}));

}  // namespace
}  // namespace orvane::platform

/*
 * Checks the WAV header builder, the parser and the file writer against each other and against
 * bytes put together by hand. Small helpers assemble RIFF files piece by piece, so a case can
 * misstate a size, drop a chunk or reorder chunks without touching the rest. The writer tests read
 * the file back from disk, both after close() and while the writer is still open, and compare its
 * header with what buildWavHeader() gives for the same number of sample bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/wav_file_writer.h"
#include "core/src/util/wav_format.h"
#include "core/src/util/wav_parser.h"

namespace orvane {
namespace {

// Lowest byte first, as RIFF stores numbers: le(32000, 4) gives 00 7d 00 00, since 32000 is
// 0x7D00.
QByteArray le(std::uint32_t value, int bytes) {
  QByteArray out;
  for (int i = 0; i < bytes; ++i)
    out.append(char((value >> (8 * i)) & 0xFF));
  return out;
}

// The id must have at least four characters, as four are read. A given size replaces the true one,
// which lets a case declare more than it holds. No pad byte is added after an odd body; the caller
// appends it.
QByteArray chunk(const char* id, const QByteArray& body, std::optional<std::uint32_t> size = {}) {
  return QByteArray(id, 4) + le(size.value_or(std::uint32_t(body.size())), 4) + body;
}

// The size counts what follows it, so the 4 bytes of "WAVE" are added while "RIFF" and the size
// field itself are not.
QByteArray riff(const QByteArray& chunks) {
  return "RIFF" + le(std::uint32_t(chunks.size() + 4), 4) + "WAVE" + chunks;
}

// Gives the 16-byte basic body, deriving the block align and byte rate from the other values.
// Nothing is checked, so zero channels or 12 bits pass through for the parser to refuse.
QByteArray fmtBody(int tag, int channels, std::uint32_t rate, int bits) {
  const int align = channels * bits / 8;
  return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
         le(bits, 2);
}

// The length is spelled out because the bytes include zeros, at which a plain C string would end.
const QByteArray kPcmGuid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
const QByteArray kFloatGuid("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);

// The 22 is the size of what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
// With the 16 basic bytes and the size field itself the body is 40 bytes long.
QByteArray extensibleBody(int channels, std::uint32_t rate, int bits, const QByteArray& guid) {
  return fmtBody(65534, channels, rate, bits) + le(22, 2) + le(bits, 2) + le(4, 4) + guid;
}

TEST(WavHeader, GoldenBytesFor16kMono16Bit) {
  // One second of sound, so the data size and the byte rate are both 32000 and the RIFF size is
  // 32000 + 36.
  const QByteArray header = buildWavHeader(WavFormat{16000, 1, 16}, 32000);
  const QByteArray expected = QByteArray::fromHex(
      "52494646"    // "RIFF"
      "247d0000"    // 32036
      "57415645"    // "WAVE"
      "666d7420"    // "fmt "
      "10000000"    // 16
      "0100"        // PCM
      "0100"        // 1 channel
      "803e0000"    // 16000 Hz
      "007d0000"    // byte rate 32000
      "0200"        // block align 2
      "1000"        // 16 bits
      "64617461"    // "data"
      "007d0000");  // 32000
  // Compared as hex text so that a mismatch can be read in the test output.
  EXPECT_EQ(header.toHex().toStdString(), expected.toHex().toStdString());
}

TEST(WavHeader, StereoFormatDerivesRateAndAlign) {
  const WavInfo info = parseWav(buildWavHeader(WavFormat{44100, 2, 24}, 0));
  EXPECT_EQ(info.format, (WavFormat{44100, 2, 24}));
  // 2 channels of 3 bytes make 6 bytes a frame, and 44100 frames of 6 bytes make 264600 bytes a
  // second.
  EXPECT_EQ(info.format.blockAlign(), 6);
  EXPECT_EQ(info.format.byteRate(), 264600);
}

struct ParseCase {
  const char* name;
  QByteArray bytes;
  std::optional<WavInfo> expected;  // nothing: fails with `error`
  const char* error = "";
};

TEST(ParseWav, WellFormedAndMalformedInputs) {
  const QByteArray fmt16k = chunk("fmt ", fmtBody(1, 1, 16000, 16));
  const QByteArray samples(10, '\x7f');
  const WavFormat mono16k{16000, 1, 16};
  // An expected WavInfo holds the format, the offset of the samples and their size. The plain
  // offset is 12 + 24 + 8 = 44; a LIST chunk of 8 + 8 bytes moves it to 60, and a 3-byte chunk
  // with its pad byte to 56. The huge skipped chunk starts its body at 44, and 44 + 0xFFFFFFF0
  // would wrap to 28 in 32 bits, back inside the file. Literals with zero bytes carry an explicit
  // length.
  const std::vector<ParseCase> cases = {
      {"canonical", riff(fmt16k + chunk("data", samples)), WavInfo{mono16k, 44, 10}},
      {"list chunk before data", riff(fmt16k + chunk("LIST", "INFOabcd") + chunk("data", samples)),
       WavInfo{mono16k, 60, 10}},
      {"odd chunk skips its pad byte",
       riff(fmt16k + chunk("junk", "abc") + QByteArray(1, '\0') + chunk("data", samples)),
       WavInfo{mono16k, 56, 10}},
      {"streaming size means up to the end", riff(fmt16k + chunk("data", samples, 0xFFFFFFFFu)),
       WavInfo{mono16k, 44, 10}},
      {"overstated size is cut at the end", riff(fmt16k + chunk("data", samples, 11)),
       WavInfo{mono16k, 44, 10}},
      {"chunks after data are not read", riff(fmt16k + chunk("data", "ab") + chunk("fmt ", "x")),
       WavInfo{mono16k, 44, 2}},
      {"later fmt replaces earlier",
       riff(fmt16k + chunk("fmt ", fmtBody(1, 2, 8000, 8)) + chunk("data", samples)),
       WavInfo{WavFormat{8000, 2, 8}, 68, 10}},
      {"fmt with extension bytes",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 32) + le(0, 2)) + chunk("data", samples)),
       WavInfo{WavFormat{16000, 1, 32}, 46, 10}},
      {"extensible PCM",
       riff(chunk("fmt ", extensibleBody(2, 48000, 24, kPcmGuid)) + chunk("data", samples)),
       WavInfo{WavFormat{48000, 2, 24}, 68, 10}},
      {"empty data", riff(fmt16k + chunk("data", "")), WavInfo{mono16k, 44, 0}},

      {"11 bytes", QByteArray("RIFF\0\0\0\0WAV", 11), {}, "WAV too short"},
      {"not RIFF", QByteArray("RIFX\0\0\0\0WAVE", 12), {}, "not a RIFF/WAVE file"},
      {"not WAVE", QByteArray("RIFF\0\0\0\0AVI ", 12), {}, "not a RIFF/WAVE file"},
      {"IEEE float",
       riff(chunk("fmt ", fmtBody(3, 1, 16000, 32)) + chunk("data", samples)),
       {},
       "unsupported WAV format tag 3"},
      {"data before fmt", riff(chunk("data", samples) + fmt16k), {}, "data chunk before fmt chunk"},
      {"no data chunk", riff(fmt16k), {}, "no data chunk"},
      {"header only", riff(""), {}, "no data chunk"},
      {"huge skipped chunk does not wrap",
       riff(fmt16k + chunk("junk", "", 0xFFFFFFF0u)),
       {},
       "no data chunk"},
      {"truncated fmt", riff(fmt16k.left(20)), {}, "truncated fmt chunk"},
      {"fmt shorter than 16 bytes",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 16).left(14)) + chunk("data", samples)),
       {},
       "fmt chunk too short"},
      {"empty fmt", riff(chunk("fmt ", "") + chunk("data", samples)), {}, "fmt chunk too short"},
      {"extensible without its extension",
       riff(chunk("fmt ", fmtBody(65534, 1, 16000, 16) + le(0, 2)) + chunk("data", samples)),
       {},
       "fmt chunk too short"},
      {"extensible float",
       riff(chunk("fmt ", extensibleBody(1, 16000, 32, kFloatGuid)) + chunk("data", samples)),
       {},
       "unsupported WAV sub-format"},
      {"no channels",
       riff(chunk("fmt ", fmtBody(1, 0, 16000, 16)) + chunk("data", samples)),
       {},
       "invalid WAV channel count 0"},
      {"zero rate",
       riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + chunk("data", samples)),
       {},
       "invalid WAV sample rate 0"},
      {"zero bits",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 0)) + chunk("data", samples)),
       {},
       "unsupported WAV bits per sample 0"},
      {"12 bits",
       riff(chunk("fmt ", fmtBody(1, 1, 16000, 12)) + chunk("data", samples)),
       {},
       "unsupported WAV bits per sample 12"},
  };
  for (const ParseCase& c : cases) {
    // Puts the case's name into each failure message, as all cases share the same checks.
    SCOPED_TRACE(c.name);
    try {
      const WavInfo info = parseWav(c.bytes);
      if (c.expected)
        EXPECT_EQ(info, *c.expected);
      else
        ADD_FAILURE() << "parsed, expected " << c.error;
    } catch (const WavFormatException& error) {
      // Reaching this with an expected result means that well-formed input was refused.
      EXPECT_FALSE(c.expected) << error.what();
      EXPECT_EQ(error.message().toStdString(), c.error);
    }
  }
}

class WavWriter : public ::testing::Test {
 protected:
  QByteArray read(const QString& path) {
    QFile file(path);
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QTemporaryDir dir_;
};

TEST_F(WavWriter, CloseAfterNoWritesLeavesAnEmptyValidFile) {
  // The recordings folder does not exist yet in the new temporary directory, so create() has to
  // make it.
  const QString path = dir_.filePath("recordings/a.wav");
  WavFileWriter writer = WavFileWriter::create(path);
  writer.close();
  const QByteArray bytes = read(path);
  EXPECT_EQ(bytes, buildWavHeader(kRecordingWavFormat, 0));
  EXPECT_EQ(parseWav(bytes), (WavInfo{kRecordingWavFormat, 44, 0}));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  // The mask drops the file type bits; what remains lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(WavWriter, WritesSamplesAndFinalSizesOnce) {
  const QString path = dir_.filePath("b.wav");
  QFile stale(path);  // an existing file is truncated
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  // Longer than the 50 bytes written later, so any remainder would show in the final size.
  stale.write(QByteArray(500, 'z'));
  stale.close();

  WavFileWriter writer = WavFileWriter::create(path);
  writer.write(QByteArray("\x01\x02\x03\x04", 4));
  // An empty write is accepted and adds nothing: the total stays at 4 + 2 = 6.
  writer.write(QByteArray());
  writer.write(QByteArray("\x05\x06", 2));
  writer.close();
  // A second close must leave the file and the byte count as they were.
  writer.close();
  EXPECT_EQ(writer.bytesWritten(), 6u);
  const QByteArray bytes = read(path);
  ASSERT_EQ(bytes.size(), 50);
  EXPECT_EQ(bytes.left(44), buildWavHeader(kRecordingWavFormat, 6));
  EXPECT_EQ(parseWav(bytes), (WavInfo{kRecordingWavFormat, 44, 6}));

  try {
    // Refused with an exception rather than ignored, so samples cannot be lost without the caller
    // knowing.
    writer.write("more");
    FAIL() << "expected the closed writer to refuse";
  } catch (const FileIoException& error) {
    EXPECT_EQ(error.message(), "WavFileWriter is closed");
  }
}

// What a kill leaves of a recording at any moment: the samples written so far, and a header
// that declares all of them but at most the last kRecordingHeaderRefresh, so every reader of
// the file finds the recording (the start-up recovery reads the rest from the file's size).
TEST_F(WavWriter, AFileCutOffWhileItIsWrittenDeclaresAllButItsLastMoments) {
  const std::uint64_t refresh = recordingHeaderRefreshBytes(kRecordingWavFormat);
  // Works the interval out a second time: bytes per second times milliseconds, over 1000.
  ASSERT_EQ(refresh, std::uint64_t(kRecordingWavFormat.byteRate()) *
                         std::uint64_t(kRecordingHeaderRefresh.count()) / 1000u);
  constexpr qsizetype kChunk = 3200;  // 100 ms, as the record stream delivers it
  for (const int chunks : {3, 20, 21, 53, 200}) {
    SCOPED_TRACE(chunks);
    const QString path = dir_.filePath(QStringLiteral("cut-%1.wav").arg(chunks));
    WavFileWriter writer = WavFileWriter::create(path);
    for (int i = 0; i < chunks; ++i)
      writer.write(QByteArray(kChunk, char(i)));

    // Read while the writer is still open, as the next start finds the file after a kill.
    const QByteArray bytes = read(path);
    const std::uint64_t held = std::uint64_t(chunks) * kChunk;
    // Every sample must be visible to another reader of the file before close(), so the writer may
    // not hold any back in a buffer.
    ASSERT_EQ(std::uint64_t(bytes.size()), 44u + held);
    const auto declared = std::uint64_t(parseWav(bytes).dataSize);
    EXPECT_LE(declared, held);
    // Strictly less: once a whole interval has gone undeclared, the header must already have been
    // rewritten.
    EXPECT_LT(held - declared, refresh);
    // An odd size would cut a two-byte sample in half.
    EXPECT_EQ(declared % 2, 0u);
    // Compares the whole header, so the RIFF size must have been brought up to date along with the
    // data size.
    EXPECT_EQ(bytes.left(44), buildWavHeader(kRecordingWavFormat, declared));

    writer.close();
    // Closing declares the remainder, whatever the last refresh had left out.
    EXPECT_EQ(read(path).left(44), buildWavHeader(kRecordingWavFormat, held));
  }
}

}  // namespace
}  // namespace orvane

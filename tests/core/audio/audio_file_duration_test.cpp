/*
 * Writes WAV and FLAC images to a temporary file and checks the duration read from their headers,
 * with nullopt where none can be worked out. WAV images are assembled from chunk, fmtBody and
 * riff, so that a case can declare a size, tag or byte rate that disagrees with its bytes. FLAC
 * images come from the encoder and are then cut or patched. The WAV result is the data bytes
 * present divided by the byte rate; the FLAC one is samples over sample rate.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/audio/flac_encoder.h"
#include "core/src/util/wav_format.h"
#include "tests/core/audio/audio_fixtures.h"

namespace orvane {
namespace {

QByteArray le32(uint32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(v, b.data());
  return b;
}
// Without `declared` the true size is written and an odd body gets the pad byte RIFF asks for:
// "LIST" with "abc" takes 12 bytes and declares 3. A declared size is written as given, with no
// padding, so it can be false.
QByteArray chunk(const char* id, const QByteArray& body, int64_t declared = -1) {
  return QByteArray(id, 4) + le32(uint32_t(declared < 0 ? body.size() : declared)) + body +
         (declared < 0 && body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}
// Bytes 20 to 35 of the canonical header are the "fmt " body. Only the tag (offset 0) and the byte
// rate (offset 8) are replaced; the other fields keep saying 16 kHz mono, which shows that the
// duration rests on the byte rate.
QByteArray fmtBody(int tag, uint32_t byteRate) {
  QByteArray body = buildWavHeader(WavFormat{16000, 1, 16}, 0).mid(20, 16);
  qToLittleEndian<quint16>(quint16(tag), body.data());
  qToLittleEndian<quint32>(byteRate, body.data() + 8);
  return body;
}
QByteArray riff(const QByteArray& chunks) {
  return QByteArray("RIFF") + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

class AudioFileDurationTest : public testing::Test {
 protected:
  std::optional<double> durationOf(const QByteArray& bytes) {
    // The name has no extension, so the format must be told from the content. Each call overwrites
    // the previous image.
    const QString path = dir_.filePath(QStringLiteral("probe"));
    test::writeFile(path, bytes);
    return audioFileDurationSeconds(path);
  }
  QTemporaryDir dir_;
};

TEST_F(AudioFileDurationTest, MeasuresWavFromItsHeaders) {
  const QByteArray second(32000, '\x01');
  const QByteArray fmt = chunk("fmt ", fmtBody(1, 32000));
  struct Case {
    const char* name;
    QByteArray bytes;
    std::optional<double> seconds;
  };
  // "fmt " and 127 empty chunks make 128. Cutting the last 8 bytes drops one empty chunk, so
  // "data" is the 128th and is found; behind the full list it is the 129th and is not.
  QByteArray manyChunks = fmt;
  for (int i = 0; i < 127; ++i)
    manyChunks += chunk("junk", "");
  const std::vector<Case> cases = {
      {"canonical", buildWavHeader(WavFormat{16000, 1, 16}, 32000) + second, 1.0},
      {"data size beyond the file counts the bytes present",
       riff(fmt + chunk("data", second.left(16000), 64000)), 0.5},
      {"streaming size", riff(fmt + chunk("data", second, 0xFFFFFFFF)), 1.0},
      {"float", riff(chunk("fmt ", fmtBody(3, 64000)) + chunk("data", second)), 0.5},
      {"extensible", riff(chunk("fmt ", fmtBody(0xFFFE, 16000)) + chunk("data", second)), 2.0},
      {"other chunks and pad bytes", riff(fmt + chunk("LIST", "abc") + chunk("data", second)), 1.0},
      {"data before fmt, then data", riff(chunk("data", "xy") + fmt + chunk("data", second)), 1.0},
      {"data before fmt only", riff(chunk("data", second) + fmt), std::nullopt},
      {"empty data", riff(fmt + chunk("data", "")), std::nullopt},
      {"byte rate 0", riff(chunk("fmt ", fmtBody(1, 0)) + chunk("data", second)), std::nullopt},
      {"unsupported tag", riff(chunk("fmt ", fmtBody(2, 32000)) + chunk("data", second)),
       std::nullopt},
      {"short fmt", riff(chunk("fmt ", fmtBody(1, 32000).left(14)) + chunk("data", second)),
       std::nullopt},
      {"fmt beyond the file", riff(chunk("fmt ", fmtBody(1, 32000), 400)), std::nullopt},
      {"128 chunks", riff(manyChunks.left(manyChunks.size() - 8) + chunk("data", second)), 1.0},
      {"129 chunks", riff(manyChunks + chunk("data", second)), std::nullopt},
      {"chunk size runs past the end", riff(fmt + chunk("LIST", "", 0xFFFFFFF0)), std::nullopt},
      {"no chunks", QByteArray("RIFF\0\0\0\0WAVE", 12), std::nullopt},
      {"not RIFF", QByteArray("RIFX") + second, std::nullopt},
      {"11 bytes", QByteArray("RIFF\0\0\0\0WAV", 11), std::nullopt},
      {"empty file", QByteArray(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(durationOf(c.bytes), c.seconds);
  }
}

TEST_F(AudioFileDurationTest, MeasuresFlacFromStreamInfo) {
  const QByteArray oneSecond = FlacEncoder::encodePcm16Mono(QByteArray(2 * 16000, '\0'));
  EXPECT_EQ(durationOf(oneSecond), 1.0);
  // 42 bytes are the "fLaC" marker (4), a block header (4) and STREAMINFO (34); with 41 the block
  // is incomplete.
  EXPECT_EQ(durationOf(oneSecond.left(42)), 1.0);                         // headers suffice
  EXPECT_EQ(durationOf(FlacEncoder::encodePcm16Mono({})), std::nullopt);  // 0 samples
  EXPECT_EQ(durationOf(oneSecond.left(41)), std::nullopt);
  QByteArray comment = oneSecond;
  // Byte 4 holds the type of the first metadata block; 4 is a comment block, so the STREAMINFO
  // expected there is missing.
  comment[4] = '\x04';
  EXPECT_EQ(durationOf(comment), std::nullopt);
  QByteArray noRate = oneSecond;
  // The 20-bit sample rate fills bytes 18 and 19 and the high half of byte 20. The mask keeps the
  // low half, which belongs to other fields.
  noRate[18] = noRate[19] = '\0';
  noRate[20] = static_cast<char>(noRate[20] & 0x0F);
  EXPECT_EQ(durationOf(noRate), std::nullopt);
}

TEST_F(AudioFileDurationTest, MissingFileHasNoDuration) {
  EXPECT_EQ(audioFileDurationSeconds(dir_.filePath(QStringLiteral("absent.wav"))), std::nullopt);
  // A directory exists but cannot be read as a file; it gives nullopt like a missing path.
  EXPECT_EQ(audioFileDurationSeconds(dir_.path()), std::nullopt);
}

}  // namespace
}  // namespace orvane

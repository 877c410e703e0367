/*
 * Checks, on pairs of input and expected output, which spaces are dropped from mixed Chinese and
 * Latin text and how 16-bit audio bytes become float samples.
 */
#include <gtest/gtest.h>

#include "speech/src/worker/normalize_cjk.h"
#include "speech/src/worker/pcm_samples.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// The space in "hello , world" goes before the comma and stays after it; the double space in "a
// b" is not merged.
TEST(NormalizeCjk, DropsSpacesOnlyWhereChineseTextNeedsNone) {
  const struct {
    const char* input;
    const char* normalized;
  } cases[] = {
      {"你 好", "你好"},
      {"你 ，好", "你，好"},
      {"hello , world", "hello, world"},
      {"你   。", "你。"},
      {"hello world", "hello world"},
      {"你 hello", "你 hello"},
      {"hello 你", "hello 你"},
      {"“ 你 ”", "“你”"},
      {"a  b", "a  b"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizeCjk(QString::fromUtf8(c.input)), QString::fromUtf8(c.normalized)) << c.input;
}

TEST(NormalizeCjk, TrimmedFormRemovesUnicodeSpaceAndByteOrderMark) {
  EXPECT_EQ(normalizeCjk(QStringLiteral("   ")), QStringLiteral("   "));
  EXPECT_EQ(normalizeCjkTrimmed(QStringLiteral("   ")), QString());
  EXPECT_EQ(normalizeCjkTrimmed(QString::fromUtf8("\u3000\uFEFF你 好\u00A0\n")),
            QString::fromUtf8("你好"));
}

TEST(Pcm16ToFloat32, ScalesSignedLittleEndianSamplesAndIgnoresAnOddByte) {
  EXPECT_TRUE(pcm16ToFloat32(QByteArray("\x01", 1)).empty());
  // The length is given because the bytes contain zeros. 0x8000 is -32768 and gives -1, 0x4000 is
  // 16384 and gives 0.5, and the seventh byte has no partner.
  const QByteArray bytes("\x00\x80\xff\x7f\x00\x40\x05", 7);
  EXPECT_EQ(pcm16ToFloat32(bytes), (std::vector<float>{-1.0f, 32767.0f / 32768.0f, 0.5f}));
}

}  // namespace
}  // namespace orvane

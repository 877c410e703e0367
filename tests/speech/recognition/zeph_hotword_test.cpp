/*
 * Checks how hot words are turned into the text the speech library reads, and whether a model's
 * vocabulary can spell them. The encoder makes one line per term; the vocabulary is parsed from
 * text and then asked about single terms. The two parts are tested apart and share no state.
 */
#include <gtest/gtest.h>

#include "speech/src/zeph_hotword_encoder.h"
#include "speech/src/zeph_hotword_vocabulary.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

namespace encoder = ZephHotwordEncoder;

// Runs of whitespace, wide Unicode spaces included, shrink to one space. Only a colon that starts
// a piece is removed, so ":smile:" keeps its last one. In "时间:" the ideographs are split off
// first, which leaves the colon as a piece of its own, and it vanishes.
TEST(ZephHotwordEncoder, SplitsTermsIntoPiecesTheLibraryCanRead) {
  const struct {
    const char* term;
    const char* line;
  } cases[] = {
      {"Kubernetes", "Kubernetes"},
      {"  open\tsource\u3000AI ", "open source AI"},
      {"你好", "你 好"},
      {"张三 Smith", "张 三 Smith"},
      {"AI助手v2", "AI 助 手 v2"},
      {" \u2003\n", ""},
      // The library reads "/" as a phrase break and ":x" as a boost score.
      {"C:/Users", "C: Users"},
      {"TCP/IP", "TCP IP"},
      {":smile: face", "smile: face"},
      {"a :: b", "a b"},
      {"时间:", "时 间"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(encoder::sherpaHotwordLine(QString::fromUtf8(c.term)), QString::fromUtf8(c.line))
        << c.term;
}

TEST(ZephHotwordEncoder, OneLinePerTermAndTheLogLines) {
  // The blank term gives no line, so three terms make two lines.
  const QStringList terms{QStringLiteral("AI"), QStringLiteral("  "), QString::fromUtf8("你好")};
  EXPECT_EQ(encoder::sherpaHotwordsText(terms), QString::fromUtf8("AI\n你 好"));
  EXPECT_EQ(encoder::sherpaHotwordsText({}), QString());
  EXPECT_EQ(encoder::injectionLogLine({}),
            QString::fromUtf8("Lumeth NativeZEPH: 本句注入 0 条热词"));
  QStringList ten;
  for (int i = 0; i < 10; ++i)
    ten << QStringLiteral("t%1").arg(i);
  EXPECT_EQ(encoder::injectionLogLine(ten),
            QString::fromUtf8("Lumeth NativeZEPH: 本句注入 10 条热词：") +
                ten.join(QStringLiteral(" / ")));
  EXPECT_EQ(encoder::hotwordStreamSucceededLogLine(QStringLiteral("a\nb")),
            QString::fromUtf8("Lumeth NativeZEPH: 带热词建流成功（2 行）"));
  // Empty text counts as 0 lines, although a plain count of line breaks plus one would say 1.
  EXPECT_EQ(encoder::hotwordStreamSucceededLogLine(QString()),
            QString::fromUtf8("Lumeth NativeZEPH: 带热词建流成功（0 行）"));
}

TEST(ZephHotwordVocabulary, ReadsTheTokenOfEachLine) {
  EXPECT_FALSE(ZephHotwordVocabulary::fromText(QString()));
  EXPECT_FALSE(ZephHotwordVocabulary::fromText(QStringLiteral("\n\r\n")));
  // The token ends at a tab or a space, and a line without a score still counts. Windows line ends
  // must not become part of a token, so both texts have to give the same set.
  const auto crlf =
      ZephHotwordVocabulary::fromText(QString::fromUtf8("\u2581A\t-1.5\r\nB 3\r\nC\r\n"));
  const auto lf = ZephHotwordVocabulary::fromText(QString::fromUtf8("\u2581A\t-1.5\nB 3\nC\n"));
  ASSERT_TRUE(crlf && lf);
  EXPECT_EQ(crlf->tokens(), lf->tokens());
  EXPECT_EQ(lf->tokens(), (QSet<QString>{QString::fromUtf8("\u2581A"), QStringLiteral("B"),
                                         QStringLiteral("C")}));
  EXPECT_FALSE(ZephHotwordVocabulary::fromFile(QStringLiteral("/nonexistent/bpe.vocab")));
}

TEST(ZephHotwordVocabulary, TellsWhetherATermCanBeSpelled) {
  // "k" and "你" are listed only with the word-start marker, the other letters only without it. A
  // term therefore depends on where each letter stands: "kube" works, while "ukbe" does not.
  const auto vocabulary = ZephHotwordVocabulary::fromText(
      QString::fromUtf8("\u2581k\t0\nu\t0\nb\t0\ne\t0\n\u2581你\t0\n好\t0\nA\t0\nI\t0\n"));
  ASSERT_TRUE(vocabulary);
  const struct {
    const char* term;
    bool encodable;
  } cases[] = {
      {"kube", true},                      // "▁k" then single letters
      {"AI", true},                        // first letter without the marker
      {"kubex", false},                    // "x" missing
      {"ukbe", false},                     // a later "k" needs "k" alone
      {"你", true},      {"你好", false},  // "▁好" missing: each ideograph is a word of its own
      {"kube 你", true}, {"   ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vocabulary->isEncodable(QString::fromUtf8(c.term)), c.encodable) << c.term;
}

}  // namespace
}  // namespace orvane

/*
 * Covers swapping protected terms for single private-use characters so that later text processing
 * cannot split or change them, then putting them back. Terms are cleaned and ordered first, the
 * constructor masks each match and records what each placeholder stands for, and restore reads
 * that record. Unmodified masked text must therefore restore to exactly the input.
 */
#include <gtest/gtest.h>

#include "core/src/text/protected_term_mask.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// One char16_t is enough because the placeholders used here lie between U+E000 and U+F8FF, below
// the surrogate-pair range.
QString pua(char16_t c) {
  return QString(QChar(c));
}

TEST(ProtectedTermMaskTest, CleanedTermsTrimDeduplicateIgnoringCaseAndSortLongestFirstStably) {
  // The ideographic space trims to nothing and is dropped, and LUMETH yields to the earlier
  // Lumeth. Length counts graphemes: e, U+0301 and x are three code units but length 2, so that
  // term ties with ab and cd and stays behind them in input order.
  const QList<CleanedProtectedTerm> terms = ProtectedTermMask::cleanedTerms(
      {QStringLiteral("  ab "), QStringLiteral("\u3000"), QStringLiteral("Lumeth"),
       QStringLiteral("LUMETH"), QStringLiteral("cd"), QStringLiteral("e\u0301x")});
  const QList<CleanedProtectedTerm> expected = {{QStringLiteral("Lumeth"), 6},
                                                {QStringLiteral("ab"), 2},
                                                {QStringLiteral("cd"), 2},
                                                {QStringLiteral("e\u0301x"), 2}};
  EXPECT_EQ(terms, expected);
  EXPECT_EQ(terms.front().toString(), QStringLiteral("CleanedProtectedTerm(Lumeth, 6)"));
}

struct MaskCase {
  // Becomes part of the GoogleTest name, so it must be unique and limited to letters, digits and
  // underscores.
  const char* name;
  QString text;
  QStringList terms;
  QString masked;
  QMap<char32_t, QString> placeholders;
};

class ProtectedTermMaskCases : public testing::TestWithParam<MaskCase> {};

TEST_P(ProtectedTermMaskCases, MasksEachOccurrenceAndRestoresTheInput) {
  const MaskCase& c = GetParam();
  const ProtectedTermMask mask(c.text, c.terms);
  EXPECT_EQ(mask.maskedText(), c.masked);
  EXPECT_EQ(mask.placeholders(), c.placeholders);
  EXPECT_EQ(mask.restore(mask.maskedText()), c.text);
}

// Each occurrence gets its own placeholder, because "iphone" and "IPhone" must come back with
// their own spelling. In the accented word the final e forms one grapheme with U+0301, so "cafe"
// would end inside it and does not match. If the text already contains U+E000, numbering starts at
// U+E001, otherwise restore would replace the original character.
INSTANTIATE_TEST_SUITE_P(
    Table, ProtectedTermMaskCases,
    testing::Values(
        MaskCase{"case_insensitive_terms_keep_the_texts_spelling",
                 QStringLiteral("我的iphone和IPhone"),
                 {QStringLiteral("iPhone"), QStringLiteral("IPHONE")},
                 QStringLiteral("我的") + pua(0xE000) + QStringLiteral("和") + pua(0xE001),
                 {{0xE000, QStringLiteral("iphone")}, {0xE001, QStringLiteral("IPhone")}}},
        MaskCase{"longer_term_wins_at_the_same_place",
                 QStringLiteral("Lumeth Lume"),
                 {QStringLiteral("Lume"), QStringLiteral("Lumeth")},
                 pua(0xE000) + QStringLiteral(" ") + pua(0xE001),
                 {{0xE000, QStringLiteral("Lumeth")}, {0xE001, QStringLiteral("Lume")}}},
        MaskCase{"a_term_matches_only_on_grapheme_boundaries",
                 QStringLiteral("cafe\u0301 cafe"),
                 {QStringLiteral("cafe")},
                 QStringLiteral("cafe\u0301 ") + pua(0xE000),
                 {{0xE000, QStringLiteral("cafe")}}},
        MaskCase{"placeholders_skip_code_points_of_the_text",
                 pua(0xE000) + QStringLiteral("就是网"),
                 {QStringLiteral("就是网")},
                 pua(0xE000) + pua(0xE001),
                 {{0xE001, QStringLiteral("就是网")}}},
        MaskCase{
            "no_terms_is_the_identity", QStringLiteral("就是网"), {}, QStringLiteral("就是网"), {}},
        MaskCase{"empty_text_is_the_identity", QString(), {QStringLiteral("x")}, QString(), {}}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(ProtectedTermMaskTest, TextHoldingEveryPlaceholderLeavesTermsUnmasked) {
  QString text;
  // Uses up all 6400 code points of the range, leaving no free placeholder; the term must then
  // stay as it is instead of reusing one.
  for (char32_t c = 0xE000; c <= 0xF8FF; ++c)
    text += QChar(static_cast<char16_t>(c));
  text += QStringLiteral("Lumeth");
  const ProtectedTermMask mask(text, {QStringLiteral("lumeth")});
  EXPECT_EQ(mask.maskedText(), text);
  EXPECT_TRUE(mask.placeholders().isEmpty());
  EXPECT_EQ(mask.restore(text), text);
}

TEST(ProtectedTermMaskTest, RestoreDropsRemovedAndRepeatsDuplicatedPlaceholders) {
  const ProtectedTermMask mask(QStringLiteral("A Lumeth B"), {QStringLiteral("Lumeth")});
  EXPECT_EQ(mask.restore(QStringLiteral("A B")), QStringLiteral("A B"));
  // Restoring is a plain substitution per character: a doubled placeholder yields the term twice,
  // and U+E005, which was not assigned, passes through.
  EXPECT_EQ(mask.restore(pua(0xE000) + pua(0xE000) + pua(0xE005)),
            QStringLiteral("LumethLumeth") + pua(0xE005));
  EXPECT_EQ(ProtectedTermMask::identity(QStringLiteral("x")).restore(pua(0xE000)), pua(0xE000));
}

}  // namespace
}  // namespace orvane

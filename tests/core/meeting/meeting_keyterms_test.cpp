// Key terms for recognition requests: newest first, distinct, bounded.
#include <gtest/gtest.h>

#include "core/src/meeting/meeting_keyterm_limits.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Any item type will do, because keytermsFrom reads it through member pointers.
struct Term {
  QString text;
  int date;
};

QStringList keyterms(const QList<Term>& items) {
  return meeting_keyterm_limits::keytermsFrom(items, &Term::text, &Term::date);
}

TEST(MeetingKeytermsTest, NewestDistinctBoundedTerms) {
  QList<Term> twelve;
  for (int i = 0; i < 12; ++i)
    twelve.append({QStringLiteral("t%1").arg(i), i});
  // Dates run from 0 to 11, so the input is oldest first. The ten newest, 11 down to 2, are kept
  // in reverse and t1 and t0 fall away.
  EXPECT_EQ(keyterms(twelve),
            (QStringList{"t11", "t10", "t9", "t8", "t7", "t6", "t5", "t4", "t3", "t2"}));

  // Trimming comes before the duplicate check, and U+3000 counts as white space.
  EXPECT_EQ(keyterms({{QStringLiteral(" Qt "), 1}, {QStringLiteral("Qt\u3000"), 2}}),
            QStringList{"Qt"});
  // Equal dates keep their input order, so b stays ahead of a.
  EXPECT_EQ(
      keyterms({{QStringLiteral("b"), 5}, {QStringLiteral("a"), 5}, {QStringLiteral("c"), 9}}),
      (QStringList{"c", "b", "a"}));
  EXPECT_EQ(keyterms({}), QStringList());
  EXPECT_EQ(keyterms({{QStringLiteral(" \u2028 "), 1}, {QString(), 2}}), QStringList());
}

TEST(MeetingKeytermsTest, TermsAreCutToThirtyCodePoints) {
  QString emoji;
  for (int i = 0; i < 31; ++i)
    emoji += QStringLiteral("😀");  // one code point, two code units
  const QStringList cut = keyterms({{emoji, 1}});
  ASSERT_EQ(cut.size(), 1);
  // 31 emoji are 62 code units. Thirty code points leave 60, with no surrogate pair split.
  EXPECT_EQ(cut[0].size(), 60);

  const QString chinese(30, QChar(0x4E2D));
  EXPECT_EQ(keyterms({{chinese, 1}}), QStringList{chinese});

  const QString prefix(30, u'k');
  // The cut comes before the duplicate check, so both become the same thirty letters.
  EXPECT_EQ(keyterms({{prefix + QStringLiteral("one"), 2}, {prefix + QStringLiteral("two"), 1}}),
            QStringList{prefix});
}

}  // namespace
}  // namespace orvane

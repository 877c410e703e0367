/*
 * Checks which texts count as canonical UUIDs, how client ids are normalised before use, and what
 * new request ids look like. The recogniser is also used to judge the generated ids, so its own
 * table comes first.
 */
#include "core/src/api/client_uuid.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QSet>

namespace orvane {
namespace {

// Besides length, hyphens and lower-case hex, two positions are restricted: index 14 accepts 1 and
// 8 but not 0 or 9, index 19 accepts 8, 9 and b but not 7 or c.
TEST(ClientUuid, RecognisesOnlyCanonicalLowerCaseUuids) {
  const struct {
    const char* text;
    bool canonical;
  } cases[] = {
      {"3f2504e0-4f89-41d3-9a0c-0305e82c3301", true},
      {"3F2504E0-4F89-41D3-9A0C-0305E82C3301", false},   // upper case
      {"3f2504e0-4f89-11d3-8a0c-0305e82c3301", true},    // version 1, variant 8
      {"3f2504e0-4f89-81d3-ba0c-0305e82c3301", true},    // version 8, variant b
      {"3f2504e0-4f89-01d3-9a0c-0305e82c3301", false},   // version 0
      {"3f2504e0-4f89-91d3-9a0c-0305e82c3301", false},   // version 9
      {"3f2504e0-4f89-41d3-7a0c-0305e82c3301", false},   // variant 7
      {"3f2504e0-4f89-41d3-ca0c-0305e82c3301", false},   // variant c
      {"3f2504e0-4f89-41d3-9a0c-0305e82c330", false},    // 35 characters
      {"3f2504e0-4f89-41d3-9a0c-0305e82c33011", false},  // 37 characters
      {"3f2504e0x4f89-41d3-9a0c-0305e82c3301", false},   // no hyphen
      {"3f2504e0-4f89-41d3-9a0c-0305e82c330g", false},   // not hexadecimal
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isCanonicalUuid(QString::fromLatin1(c.text)), c.canonical) << c.text;
}

// Only text that is a UUID apart from its case is lowered; anything else comes back unchanged.
TEST(ClientUuid, NormalizeLowersUuidsAndLeavesOtherTextAlone) {
  EXPECT_EQ(normalizeClientUuid("3F2504E0-4F89-41D3-9A0C-0305E82C3301"),
            "3f2504e0-4f89-41d3-9a0c-0305e82c3301");
  EXPECT_EQ(normalizeClientUuid("LEGACY-ID-42"), "LEGACY-ID-42");
  // Resembles a UUID but has version digit 0: sent as it is.
  EXPECT_EQ(normalizeClientUuid("3F2504E0-4F89-01D3-9A0C-0305E82C3301"),
            "3F2504E0-4F89-01D3-9A0C-0305E82C3301");
}

TEST(ClientUuid, NewRequestIdsAreDistinctLowerCaseVersion4) {
  QSet<QString> seen;
  for (int i = 0; i < 50; ++i) {
    const QString id = newClientRequestId();
    EXPECT_TRUE(isCanonicalUuid(id)) << id.toStdString();
    // Index 14 is the version digit: 8 digits, a hyphen, 4 digits and a hyphen precede it.
    EXPECT_EQ(id[14], u'4');
    seen.insert(id);
  }
  // The set drops duplicates, so 50 entries mean no id was repeated.
  EXPECT_EQ(seen.size(), 50);
}

}  // namespace
}  // namespace orvane

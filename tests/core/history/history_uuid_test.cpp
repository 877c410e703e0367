/*
 * Checks that new history ids are upper-case version 4 UUIDs, and that normalizing changes the
 * case of UUID-shaped text alone.
 */
#include "core/src/history/history_uuid.h"
#include "core/src/api/client_uuid.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(HistoryUuid, NewUuidsAreUpperCaseVersion4) {
  const QString id = newUuid();
  EXPECT_EQ(id, id.toUpper());
  // Index 14 follows the second hyphen (8 + 1 + 4 + 1) and holds the version digit.
  EXPECT_EQ(id[14], u'4');
  EXPECT_TRUE(isCanonicalUuid(id.toLower()));
  EXPECT_NE(newUuid(), id);
}

// Version and variant digits don't matter, so 01d3-ca0c is upper-cased; a digit short or a "g"
// leaves the text untouched.
TEST(HistoryUuid, NormalizeUpperCasesUuidShapesOnly) {
  const struct {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"3f2504e0-4f89-41d3-9a0c-0305e82c3301", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"},
      {"3F2504e0-4f89-01d3-ca0c-0305E82C3301", "3F2504E0-4F89-01D3-CA0C-0305E82C3301"},
      {"legacy-42", "legacy-42"},
      {"3f2504e0-4f89-41d3-9a0c-0305e82c330", "3f2504e0-4f89-41d3-9a0c-0305e82c330"},
      {"3f2504e0-4f89-41d3-9a0c-0305e82c330g", "3f2504e0-4f89-41d3-9a0c-0305e82c330g"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizeUuid(QString::fromLatin1(c.text)), c.normalized) << c.text;
}

}  // namespace
}  // namespace orvane

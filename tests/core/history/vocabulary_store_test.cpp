// "vocabulary.json" on a real file system, and the list operations.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/src/history/history_decode_exception.h"
#include "core/src/history/vocabulary_store.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::kJune10;
using test::runTask;

// Written in capitals, the form a UUID takes after decoding; the tolerant reading test feeds the
// same id in lower case and expects this one.
const QString kTermId = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

class VocabularyStoreTest : public ::testing::Test {
 protected:
  // The fixture does not create the "Lumeth" folder, so a first save has to make it.
  QString path() const { return root_.filePath(QStringLiteral("Lumeth/vocabulary.json")); }

  // The order of these members matters: store_ is built from path(), which reads root_, and from
  // clock_, so both must be declared before it. They are then also destroyed after it.
  QTemporaryDir root_;
  test::FakeClock clock_{kJune10};
  VocabularyStore store_{path(), clock_};
};

TEST_F(VocabularyStoreTest, WritesTheDocumentForm) {
  const QList<VocabularyTerm> terms = {
      VocabularyTerm(QStringLiteral("Kubernetes"), kJune10, kTermId)};
  EXPECT_EQ(VocabularyStore::encode(terms),
            QByteArray("[\n"
                       "  {\n"
                       "    \"createdAt\" : \"2024-06-10T06:13:20Z\",\n"
                       "    \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
                       "    \"term\" : \"Kubernetes\"\n"
                       "  }\n"
                       "]"));
  EXPECT_EQ(VocabularyStore::encode({}), QByteArray("[]"));
}

TEST_F(VocabularyStoreTest, SavesPrivatelyAndLoadsAnyNumberOfTermsOfAnyLength) {
  QList<VocabularyTerm> terms;
  for (int i = 0; i < 5000; ++i)
    terms.append(VocabularyTerm(QStringLiteral("term %1 \"q\" 术语").arg(i), kJune10 + i * 1s));
  // The added 999'999 microseconds are cut off rather than rounded up to the next second. Without
  // that, a term built in code would differ from itself once saved and loaded, as the file holds
  // whole seconds only.
  terms.append(VocabularyTerm(QString(100'000, QChar(u'长')), kJune10 + 999'999us));
  EXPECT_EQ(terms.last().createdAt, kJune10);  // whole seconds, also when built in code

  EXPECT_TRUE(runTask(store_.load()).isEmpty());
  EXPECT_TRUE(runTask(store_.save(terms)));
  // Only the owner may read the file or enter its folder, whatever the defaults of the process
  // are.
  EXPECT_EQ(test::modeOf(path()), 0600);
  EXPECT_EQ(test::modeOf(QFileInfo(path()).absolutePath()), 0700);
  EXPECT_FALSE(test::readFile(path()).endsWith('\n'));
  // A second store over the same path has nothing in memory from the save, so the terms it returns
  // must come from the file.
  VocabularyStore reopened(path(), clock_);
  EXPECT_EQ(runTask(reopened.load()), terms);
}

// What is tolerated: a space instead of "T", an offset (14:13:20+0800 is 06:13:20Z), a lower-case
// "z", unknown keys and a missing id. A UUID is put in capitals, while an id of another form, like
// "abc", is kept as it stands. The term is not trimmed here, unlike in adding().
TEST_F(VocabularyStoreTest, ReadsEntriesTolerantlyWhereTheyMayBe) {
  const QList<VocabularyTerm> terms = VocabularyStore::decode(R"([
    {"id": "3f2504e0-4f89-41d3-9a0c-0305e82c3301", "term": "  k8s ", "createdAt": "2024-06-10 14:13:20+0800"},
    {"id": "abc", "term": "Zeph", "createdAt": "2024-06-10T06:13:20z"},
    {"term": "no id", "createdAt": "2024-06-10T06:13:20Z", "extra": 1}
  ])");
  ASSERT_EQ(terms.size(), 3);
  EXPECT_EQ(terms[0], VocabularyTerm(QStringLiteral("  k8s "), kJune10, kTermId));
  EXPECT_EQ(terms[1].id, QStringLiteral("abc"));
  // An entry without an id is given a new one; 36 is the length of a UUID written with hyphens.
  EXPECT_EQ(terms[2].id.size(), 36);
}

// One bad entry refuses the whole document instead of being skipped, so a later save cannot
// silently lose the entries that were left out. A date with fractions of a second counts as bad
// too.
TEST_F(VocabularyStoreTest, RefusesDocumentsWithABadEntry) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"{}", "vocabulary.json is not a JSON array"},
      {R"([{"createdAt": "2024-06-10T06:13:20Z"}])", "missing or non-string key \"term\""},
      {R"([{"term": "a"}])", "missing or non-string key \"createdAt\""},
      {R"([{"term": "a", "createdAt": "2024-06-10T06:13:20.123Z"}])",
       "key \"createdAt\" is not an ISO-8601 second-precision date: 2024-06-10T06:13:20.123Z"},
      {R"(["Kubernetes"])", "vocabulary entry is not an object"},
  };
  for (const auto& c : cases) {
    try {
      VocabularyStore::decode(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const HistoryDecodeException& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
  }
  // Text that does not even parse must end in the same exception type, so that a caller has one
  // kind of failure to handle.
  EXPECT_THROW(VocabularyStore::decode("[{"), HistoryDecodeException);
}

// A failed load gives an empty list, and saving from that state would wipe out terms that might
// still be recovered. The damaged file is therefore copied aside before it is replaced, and if the
// copy fails the save gives up and returns false.
TEST_F(VocabularyStoreTest, LoadsAnUnreadableFileAsEmptyAndCopiesItAsideBeforeTheNextSave) {
  EXPECT_TRUE(runTask(store_.load()).isEmpty());  // no file

  // The first entry is sound and only the second lacks "createdAt", yet the load returns neither.
  const QByteArray damaged =
      R"([{"id": "A", "term": "Kubernetes", "createdAt": "2024-06-10T06:13:20Z"}, {"term": "Zeph"}])";
  test::writeFile(path(), damaged);
  test::CapturedLog log;
  EXPECT_TRUE(runTask(store_.load()).isEmpty());
  EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                             "[WARNING] orvane.history: vocabulary load failed, "
                             "degrading to empty list: HistoryDecodeException: missing or "
                             "non-string key "
                             "\"createdAt\"")});
  EXPECT_EQ(test::readFile(path()), damaged);

  {
    test::FileSizeLimit limit(16);  // the copy cannot be written: the file stays
    // The empty list encodes to two bytes and would fit within the limit. It is the copy of the
    // longer damaged file that fails, and the save has to stop there.
    EXPECT_FALSE(runTask(store_.save({})));
  }
  EXPECT_EQ(test::readFile(path()), damaged);

  const QList<VocabularyTerm> terms = {VocabularyTerm(QStringLiteral("Zeph"), kJune10)};
  // The failed attempt must not make the store forget that the file is unreadable: this save still
  // has to make the copy first.
  EXPECT_TRUE(runTask(store_.save(terms)));
  // The suffix is the clock's time in UTC without separators, here 06:13:20 on 10 June 2024, which
  // the fake clock makes predictable.
  const QString copy = path() + QStringLiteral(".unreadable-20240610T061320Z");
  EXPECT_EQ(test::readFile(copy), damaged);
  EXPECT_EQ(test::modeOf(copy), 0600);
  EXPECT_EQ(test::readFile(path()), VocabularyStore::encode(terms));
}

TEST_F(VocabularyStoreTest, LogsAFailedSaveAndKeepsTheOldFile) {
  const QList<VocabularyTerm> terms = {VocabularyTerm(QStringLiteral("Kubernetes"), kJune10)};
  runTask(store_.load());
  ASSERT_TRUE(runTask(store_.save(terms)));
  test::CapturedLog log;
  {
    test::FileSizeLimit limit(16);
    // Three terms are far longer than 16 bytes, so the write breaks off partway. The old file must
    // survive that, which writing straight over it would not allow.
    EXPECT_FALSE(runTask(store_.save({terms[0], terms[0], terms[0]})));
  }
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].level, LogLevel::severe);
  EXPECT_TRUE(log.records[0].message.startsWith(QStringLiteral("vocabulary save failed: ")));
  EXPECT_EQ(test::readFile(path()), VocabularyStore::encode(terms));
  // A partly written temporary file left behind by the failed save would show up in this listing.
  EXPECT_EQ(test::namesIn(QFileInfo(path()).absolutePath()),
            QStringList{QStringLiteral("vocabulary.json")});
}

// Both operations return a new list and leave the given one as it was. adding() trims the term and
// returns nullopt when there is nothing to add: a blank term, or one already listed. Case counts
// in that comparison, so "kubernetes" may stand beside "Kubernetes".
TEST(VocabularyList, AddsNewTermsFirstAndRemovesById) {
  const Instant now = kJune10 + 250ms;
  const auto added = VocabularyStore::adding({}, QStringLiteral("  Kubernetes  "), now);
  ASSERT_TRUE(added);
  ASSERT_EQ(added->size(), 1);
  EXPECT_EQ(added->first().term, QStringLiteral("Kubernetes"));
  EXPECT_EQ(added->first().createdAt, kJune10);

  EXPECT_EQ(VocabularyStore::adding(*added, QStringLiteral("Kubernetes"), now), std::nullopt);
  EXPECT_EQ(VocabularyStore::adding(*added, QStringLiteral(" \t "), now), std::nullopt);
  const auto both = VocabularyStore::adding(*added, QStringLiteral("kubernetes"), now);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->first().term, QStringLiteral("kubernetes"));
  EXPECT_EQ(both->at(1), added->first());

  EXPECT_EQ(VocabularyStore::removing(*both, both->first().id), *added);
  // An unknown id is no error: the list comes back unchanged, not as nullopt.
  EXPECT_EQ(VocabularyStore::removing(*both, QStringLiteral("unknown")), *both);
  EXPECT_EQ(both->first().toString(), QStringLiteral("VocabularyTerm(kubernetes)"));
}

}  // namespace
}  // namespace orvane

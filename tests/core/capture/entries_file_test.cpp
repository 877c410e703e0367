// "entries.json" versions 1 and 2 and the older files it replaced, on a real file system.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/capture/entries_file.h"
#include "core/src/capture/entry_format_exception.h"
#include "core/src/capture/entry_store_exception.h"
#include "tests/core/capture/capture_test_times.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::wall;

const Instant kNow = wall(QStringLiteral("2025-03-05 09:00"));

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

std::optional<QString> decodeFailure(const QByteArray& bytes) {
  try {
    entries_file::decode(bytes, test::shanghai(), kNow);
    return std::nullopt;
  } catch (const EntryFormatException& failure) {
    return failure.message();
  }
}

EntryItem fullEntry() {
  EntryItem entry = EntryItem::make(QStringLiteral("ABC"), QStringLiteral("开会 \"q\""),
                                    entry_source::agentAnswer, kNow + 1500us);
  entry.sourceReferenceId = QStringLiteral("answer-1");
  entry.task = EntryTask{
      kNow + 1h, std::nullopt, kNow + 2h,
      EntryReminder{kNow + 3h, EntryReminderStatus::failed, QStringLiteral("no permission")}};
  entry.updatedAt = kNow + 5s;
  entry.deletedAt = kNow + 6s;
  return entry;
}

TEST(EntriesFileTest, WritesTheCompactFormWithEveryKey) {
  const EntryItem note = EntryItem::make(QStringLiteral("n1"), QStringLiteral("买牛奶"),
                                         entry_source::voiceAgent, kNow);
  EXPECT_EQ(entries_file::encode({note}, {QStringLiteral("x")}),
            QByteArray(R"({"version":2,"entries":[{"id":"n1","content":"买牛奶",)"
                       R"("source":"voiceAgent","sourceReferenceID":null,"task":null,)"
                       R"("createdAt":"2025-03-05T01:00:00.000Z",)"
                       R"("updatedAt":"2025-03-05T01:00:00.000Z","deletedAt":null}],)"
                       R"("pendingCancellations":["x"]})"));
}

TEST(EntriesFileTest, RoundTripsEveryFieldAndReadsNullAsAbsent) {
  EntryItem open =
      EntryItem::make(QStringLiteral("b"), QStringLiteral("交报告"), entry_source::legacy, kNow);
  open.task = EntryTask{std::nullopt, QStringLiteral("2025-12-31"), std::nullopt, std::nullopt};
  const QList<EntryItem> entries = {fullEntry(), open};
  const QByteArray bytes = entries_file::encode(entries, {QStringLiteral("abc")});
  EXPECT_TRUE(bytes.contains(R"("createdAt":"2025-03-05T01:00:00.001500Z")"));
  const entries_file::Document document = entries_file::decode(bytes, test::shanghai(), kNow);
  EXPECT_EQ(document.version, 2);
  EXPECT_EQ(document.entries, entries);
  EXPECT_EQ(document.entries.front().id, QStringLiteral("abc"));
  EXPECT_EQ(document.pendingCancellations, QStringList{QStringLiteral("abc")});
}

TEST(EntriesFileTest, ReadsLenientlyWhereValuesAreOptional) {
  const entries_file::Document document = entries_file::decode(
      R"({"version":1,"entries":[{"id":"A1","content":"x","createdAt":"2025-03-05 09:00:00",)"
      R"("task":{"reminder":{"remindAt":"2025-03-05T10:00:00+08:00","status":"someday"}}}]})",
      test::shanghai(), kNow);
  ASSERT_EQ(document.entries.size(), 1);
  const EntryItem& entry = document.entries.front();
  EXPECT_EQ(entry.id, QStringLiteral("a1"));
  EXPECT_EQ(entry.source, entry_source::legacy);
  EXPECT_EQ(entry.createdAt, kNow);  // no zone: local time
  EXPECT_EQ(entry.updatedAt, kNow);  // absent: now
  EXPECT_EQ(entry.task->reminder,
            (EntryReminder{kNow + 1h, EntryReminderStatus::pending, std::nullopt}));
  EXPECT_TRUE(document.pendingCancellations.isEmpty());
}

TEST(EntriesFileTest, RefusesDocumentsItCannotTrust) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"not json", "Malformed entries file"},
      {R"({"version":3,"entries":[]})", "Unsupported entry version"},
      {R"([1])", "Unsupported entry version"},
      {R"({"version":2,"entries":[{"id":"a","content":"x","createdAt":"2025-03-05T00:00:00Z"},)"
       R"({"id":"A","content":"y","createdAt":"2025-03-05T00:00:00Z"}]})",
       "Duplicate entry ID"},
      {R"({"version":2,"entries":[{"id":"a","content":"x"}]})",
       "Invalid entry field \"createdAt\""},
      {R"({"version":2,"entries":[{"id":"a","content":null,"createdAt":"2025-03-05T00:00:00Z"}]})",
       "Invalid entry field \"content\""},
      {R"({"version":2,"entries":[{"id":"a","content":"x","createdAt":"2025-03-05T00:00:00Z",)"
       R"("task":{"dueAt":5}}]})",
       "Invalid entry field \"dueAt\""},
      {R"({"version":2,"entries":[{"id":"a","content":"x","createdAt":"2025-02-30T00:00:00Z"}]})",
       "Invalid entry field \"createdAt\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(decodeFailure(c.json), QString::fromUtf8(c.message));
  }
}

class EntriesStoreTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  std::unique_ptr<CaptureEntryController> controller() {
    return std::make_unique<CaptureEntryController>(dir.path(), clock, scheduler, &reminders,
                                                    test::shanghai());
  }

  QTemporaryDir dir;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler, kNow};
  test::FakeReminderPort reminders;
};

TEST_F(EntriesStoreTest, ASavedFileLoadsAgain) {
  auto first = controller();
  runTask(first->load());
  runTask(first->create(EntryItem::make(QStringLiteral("N1"), QStringLiteral("买牛奶"),
                                        entry_source::voiceAgent, kNow)));
  runTask(first->dispose());

  auto second = controller();
  runTask(second->load());
  EXPECT_TRUE(second->isLoaded()) << second->loadError().value_or(QString()).toStdString();
  EXPECT_EQ(second->entries(), first->entries());
  EXPECT_EQ(second->entries().front().id, QStringLiteral("n1"));
  runTask(second->dispose());
}

TEST_F(EntriesStoreTest, AVersion1FileIsCopiedOnceAndRewrittenAsVersion2) {
  const QByteArray version1 =
      R"({"version":1,"entries":[{"id":"a","content":"x","createdAt":"2025-03-05T00:00:00Z"}]})";
  writeAll(path(entries_file::kFileName), version1);
  auto store = controller();
  runTask(store->load());
  EXPECT_EQ(readAll(path(entries_file::kVersion1BackupName)), version1);

  writeAll(path(entries_file::kFileName), QByteArray(version1).replace("\"x\"", "\"y\""));
  auto again = controller();
  runTask(again->load());
  EXPECT_EQ(readAll(path(entries_file::kVersion1BackupName)), version1);  // never overwritten
  runTask(again->addTask(QStringLiteral("a")));
  EXPECT_TRUE(readAll(path(entries_file::kFileName)).startsWith(R"({"version":2,)"));
  runTask(store->dispose());
  runTask(again->dispose());
}

TEST_F(EntriesStoreTest, MigratesTheOlderFiles) {
  writeAll(
      path(QStringLiteral("todos.json")),
      R"({"todos":[)"
      R"({"id":"T1","title":"交报告","createdAt":"2025-03-01T08:00:00Z","dueAt":"2025-03-06T08:00:00Z","reminderScheduled":false},)"
      R"({"id":"T2","title":"买菜","createdAt":"2025-03-01T08:00:00Z","reminderScheduled":true},)"
      R"({"id":"T3","content":"跑步","createdAt":"2025-03-01T08:00:00Z","dueAt":"2025-03-02T08:00:00Z","isCompleted":true,"reminderScheduled":null}]})");
  writeAll(path(QStringLiteral("memos.json")),
           R"({"memos":[{"id":"t1","content":"重复","createdAt":"2025-03-01T08:00:00Z"},)"
           R"({"id":"M1","content":"想法","createdAt":"2025-03-02T08:00:00Z"}]})");
  reminders.statuses.set(NotificationPermissionStatus::denied);
  auto store = controller();
  runTask(store->load());
  ASSERT_TRUE(store->isLoaded());

  const Instant created = instantFromDateTime(QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC));
  const QList<EntryItem> entries = store->entries();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0].id, QStringLiteral("t1"));
  EXPECT_EQ(entries[0].task->reminder->remindAt, created + 5 * 24h);  // false still counts
  EXPECT_EQ(entries[0].task->dueAt, std::nullopt);
  EXPECT_EQ(entries[1].task, EntryTask{});  // no "dueAt": never a reminder
  EXPECT_EQ(entries[2].task->dueAt, created + 24h);
  EXPECT_EQ(entries[2].task->completedAt, created);
  EXPECT_EQ(entries[3].content, QStringLiteral("想法"));
  EXPECT_EQ(entries[3].task, std::nullopt);
  for (const EntryItem& entry : entries)
    EXPECT_EQ(entry.source, entry_source::legacy);
  EXPECT_TRUE(QFile::exists(path(entries_file::kFileName)));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("todos.json"))));  // left untouched
  runTask(store->dispose());
}

TEST_F(EntriesStoreTest, AMalformedOlderFileIsCopiedAsideAndTheRestMigrated) {
  writeAll(path(QStringLiteral("todos.json")),
           R"({"todos":[{"id":"T1","title":"交报告","createdAt":"2025-03-01T08:00:00Z"},)"
           R"({"id":"T2","title":"no time"}]})");
  writeAll(path(QStringLiteral("memos.json")), "{\"memos\": [");
  test::CapturedLog log;
  auto store = controller();
  runTask(store->load());

  ASSERT_TRUE(store->isLoaded());
  ASSERT_EQ(store->entries().size(), 1);
  EXPECT_EQ(store->entries().front().id, QStringLiteral("t1"));
  EXPECT_TRUE(QFile::exists(path(entries_file::kFileName)));
  const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")});
  EXPECT_EQ(copies.size(), 2) << copies.join(u' ').toStdString();
  EXPECT_GE(log.records.size(), 2u);
  // Quick capture keeps working.
  runTask(store->create(
      EntryItem::make(QStringLiteral("n"), QStringLiteral("x"), entry_source::voiceAgent, kNow)));
  EXPECT_EQ(store->entries().size(), 2);
  runTask(store->dispose());
}

TEST_F(EntriesStoreTest, AFileThatFailedToLoadIsNeverOverwritten) {
  const QByteArray damaged = R"({"version":2,"entries":[{"id":"a"}]})";
  writeAll(path(entries_file::kFileName), damaged);
  auto store = controller();
  runTask(store->load());
  EXPECT_FALSE(store->isLoaded());
  const auto failure = test::failureOf<EntryStoreException>(store->create(
      EntryItem::make(QStringLiteral("n"), QStringLiteral("x"), entry_source::voiceAgent, kNow)));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(), QStringLiteral("Invalid entry field \"content\""));
  EXPECT_EQ(readAll(path(entries_file::kFileName)), damaged);
  EXPECT_EQ(scheduler.pendingCount(), 0u);  // no reconcile timer for an unloaded store
  runTask(store->dispose());
}

}  // namespace
}  // namespace orvane

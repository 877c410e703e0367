// The entry controller over a real "entries.json", with a fake reminders port that answers its
// snapshot in upper case, as the system scheduler does.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/capture/entries_file.h"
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

// The fake clock starts here, at 09:00 Shanghai time, and the tests give their times as offsets
// from it. The offsets stay within the same day, which the sorting test relies on.
const Instant kNow = wall(QStringLiteral("2025-03-05 09:00"));

// Hands every call to the fake and answers the snapshot's ids upper-cased.
class UpperCaseReminders final : public ReminderPort {
 public:
  // Keeps only a reference, so the fake has to outlive this port; the fixture declares it first
  // for that reason.
  explicit UpperCaseReminders(test::FakeReminderPort& fake) : fake_(fake) {}
  QCoro::Task<NotificationPermissionStatus> authorizationStatus() override {
    return fake_.authorizationStatus();
  }
  QCoro::Task<bool> requestAuthorization() override { return fake_.requestAuthorization(); }
  QCoro::Task<void> openSettings() override { return fake_.openSettings(); }
  QCoro::Task<void> schedule(Instant at, QString id, QString title) override {
    return fake_.schedule(at, std::move(id), std::move(title));
  }
  QCoro::Task<void> cancel(QString id) override { return fake_.cancel(std::move(id)); }
  QCoro::Task<ReminderSnapshot> snapshot() override { return upperCased(fake_); }

 private:
  // Static, with the fake passed in, so the suspended coroutine does not depend on this object. It
  // waits as long as the fake holds its snapshot back, which the dispose test uses to block the
  // queue.
  static QCoro::Task<ReminderSnapshot> upperCased(test::FakeReminderPort& fake) {
    const ReminderSnapshot lower = co_await fake.snapshot();
    // Only the two id sets are carried over. A field added to ReminderSnapshot would reach the
    // store with its default value unless it is copied here too.
    ReminderSnapshot upper;
    for (const QString& id : lower.pending)
      upper.pending.insert(id.toUpper());
    for (const QString& id : lower.delivered)
      upper.delivered.insert(id.toUpper());
    co_return upper;
  }
  test::FakeReminderPort& fake_;
};

class EntryControllerTest : public ::testing::Test {
 protected:
  // Every test starts with a loaded store. TearDown disposes of it while the members it uses still
  // exist; one test has already disposed of it by then, so a second dispose has to work.
  void SetUp() override { runTask(store.load()); }
  void TearDown() override { runTask(store.dispose()); }

  // The id is passed on as written and repeated in the content, so a test can see that the store
  // lower-cases the id but leaves the text alone. The status is pending; the store decides what it
  // becomes.
  EntryItem reminderEntry(const QString& id, Instant at) {
    EntryItem entry =
        EntryItem::make(id, QStringLiteral("开会 ") + id, entry_source::voiceAgent, clock.now());
    entry.task = EntryTask{std::nullopt, std::nullopt, std::nullopt,
                           EntryReminder{at, EntryReminderStatus::pending, std::nullopt}};
    return entry;
  }
  // For entries that have a reminder. The id must be in lower case, as the store keeps it. An
  // unknown id fails the test, and the status returned then is only a filler that lets the test go
  // on.
  EntryReminderStatus statusOf(const QString& id) const {
    for (const EntryItem& entry : store.entries())
      if (entry.id == id)
        return entry.reminder()->status;
    ADD_FAILURE() << "no entry " << id.toStdString();
    return EntryReminderStatus::pending;
  }
  // Decodes the file afresh with the store's own format, so it shows what a later start would read
  // and not what is in memory. EXPECT is used because ASSERT cannot return from a function with a
  // result.
  entries_file::Document onDisk() const {
    QFile file(store.filePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return entries_file::decode(file.readAll(), test::shanghai(), clock.now());
  }

  // The order is needed: the clock is built on the scheduler, the upper-case port on the fake, and
  // the store on all of them. The store comes last and is therefore destroyed first.
  QTemporaryDir dir;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler, kNow};
  test::FakeReminderPort fake;
  UpperCaseReminders reminders{fake};
  CaptureEntryController store{dir.path(), clock, scheduler, &reminders, test::shanghai()};
};

TEST_F(EntryControllerTest, CreatesOnceAlignsToTheMinuteAndSchedules) {
  // 10:00:45 is cut to 10:00. The returned entry already has the status scheduled, so create has
  // asked the port by the time it ends.
  const EntryItem created =
      runTask(store.create(reminderEntry(QStringLiteral("R1"), kNow + 1h + 45s)));
  EXPECT_EQ(created.id, QStringLiteral("r1"));
  EXPECT_EQ(created.reminder()->remindAt, kNow + 1h);
  EXPECT_EQ(created.reminder()->status, EntryReminderStatus::scheduled);
  ASSERT_EQ(fake.scheduled.size(), 1);
  EXPECT_EQ(fake.scheduled.front(),
            (test::FakeReminderPort::Scheduled{kNow + 1h, QStringLiteral("r1"),
                                               QStringLiteral("开会 R1")}));

  // A second create with the same id changes nothing: it returns the first entry and ignores the
  // new time and text, so repeating a capture cannot double the entry in memory or on disk.
  EntryItem again = reminderEntry(QStringLiteral("r1"), kNow + 2h);
  again.content = QStringLiteral("other");
  EXPECT_EQ(runTask(store.create(again)), created);
  EXPECT_EQ(store.entries().size(), 1);
  EXPECT_EQ(onDisk().entries, QList<EntryItem>{created});

  // Content made only of spaces counts as empty.
  const auto blank = test::failureOf<EntryStoreException>(store.create(
      EntryItem::make(QStringLiteral("b"), QStringLiteral("  "), entry_source::voiceAgent, kNow)));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->message(), QStringLiteral("Content is empty"));
}

TEST_F(EntryControllerTest, UpperCaseSnapshotIdsStillMatch) {
  // The snapshot reports these as "R1" and "R2". If ids were compared with their case, r2 would
  // look unknown to the system and r1 would not be seen as delivered.
  runTask(store.create(reminderEntry(QStringLiteral("r1"), kNow + 1h)));
  runTask(store.create(reminderEntry(QStringLiteral("r2"), kNow + 2h)));
  ASSERT_EQ(fake.scheduled.size(), 2);

  // Held by the system (as "R2"): stays scheduled without a second request.
  fake.deliver(QStringLiteral("r1"));
  runTask(store.reconcile());
  EXPECT_EQ(statusOf(QStringLiteral("r1")), EntryReminderStatus::delivered);
  EXPECT_EQ(statusOf(QStringLiteral("r2")), EntryReminderStatus::scheduled);
  EXPECT_EQ(fake.scheduled.size(), 2);
  // The new statuses must be written to disk too, not only changed in memory.
  EXPECT_EQ(onDisk().entries, store.entries());
}

TEST_F(EntryControllerTest, CompletingCancelsAndReopeningSchedulesAgain) {
  runTask(store.create(reminderEntry(QStringLiteral("r1"), kNow + 1h)));
  // Completing cancels the request at the port. That succeeds at once, so no cancellation is left
  // waiting.
  runTask(store.complete(QStringLiteral("r1"), true));
  EXPECT_EQ(statusOf(QStringLiteral("r1")), EntryReminderStatus::cancelled);
  EXPECT_EQ(fake.cancelled, QStringList{QStringLiteral("r1")});
  EXPECT_FALSE(store.hasPendingCancellations());
  EXPECT_TRUE(store.openTasks().isEmpty());

  // The reminder time, 10:00, is still ahead, so reopening makes a new request: the second one the
  // fake has recorded.
  runTask(store.complete(QStringLiteral("r1"), false));
  EXPECT_EQ(statusOf(QStringLiteral("r1")), EntryReminderStatus::scheduled);
  EXPECT_EQ(fake.scheduled.size(), 2);

  // A cancellation that fails stays pending and is retried.
  fake.cancelOutcome.failNext(EntryStoreException(QStringLiteral("busy")));
  // The delete itself succeeds although the port refuses the cancellation. The entry goes, but its
  // id stays in the file, so the cancellation still owed to the system is not forgotten with it.
  runTask(store.deleteEntry(store.entries().front()));
  EXPECT_TRUE(store.hasPendingCancellations());
  EXPECT_EQ(onDisk().pendingCancellations, QStringList{QStringLiteral("r1")});
  // failNext covered one call only, so this retry succeeds and clears the id.
  runTask(store.reconcile());
  EXPECT_FALSE(store.hasPendingCancellations());
  EXPECT_TRUE(store.entries().isEmpty());

  // Completing an entry that was deleted is an error, not a silent no-op.
  const auto gone =
      test::failureOf<EntryStoreException>(store.complete(QStringLiteral("r1"), true));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->message(), QStringLiteral("Memo no longer exists"));
}

TEST_F(EntryControllerTest, FollowsTheNotificationPermission) {
  // Without permission the entries are still stored, but the port is not asked to schedule them.
  fake.statuses.set(NotificationPermissionStatus::denied);
  runTask(store.create(reminderEntry(QStringLiteral("ahead"), kNow + 1h)));
  runTask(store.create(reminderEntry(QStringLiteral("soon"), kNow + 10min)));
  EXPECT_EQ(statusOf(QStringLiteral("ahead")), EntryReminderStatus::pendingAuthorization);
  EXPECT_EQ(statusOf(QStringLiteral("soon")), EntryReminderStatus::pendingAuthorization);
  EXPECT_TRUE(fake.scheduled.isEmpty());

  clock.advance(20min);  // "soon" has passed meanwhile
  // The permission changes only after the clock has moved to 09:20, so any timed pass on the way
  // still saw it denied. "ahead" at 10:00 can now be scheduled; "soon" was due at 09:10 and never
  // reached the system, so whether it was shown cannot be confirmed.
  fake.statuses.set(NotificationPermissionStatus::authorized);
  runTask(store.reconcile());
  EXPECT_EQ(statusOf(QStringLiteral("ahead")), EntryReminderStatus::scheduled);
  EXPECT_EQ(statusOf(QStringLiteral("soon")), EntryReminderStatus::unconfirmed);

  // The edit hands in a pending reminder, and the permission at that moment decides its status
  // again.
  fake.statuses.set(NotificationPermissionStatus::unsupported);
  runTask(store.editEntry(reminderEntry(QStringLiteral("ahead"), kNow + 1h)));
  EXPECT_EQ(statusOf(QStringLiteral("ahead")), EntryReminderStatus::unsupported);
}

TEST_F(EntryControllerTest, SchedulingFailuresAreKeptOnTheReminder) {
  fake.scheduleOutcome.failNext(EntryStoreException(QStringLiteral("quota")));
  // A failure to schedule does not fail create: the entry is kept, with the port's message on its
  // reminder.
  runTask(store.create(reminderEntry(QStringLiteral("r1"), kNow + 1h)));
  const EntryItem stored = store.entries().front();
  EXPECT_EQ(stored.reminder()->status, EntryReminderStatus::failed);
  EXPECT_EQ(stored.reminder()->errorMessage, QStringLiteral("quota"));
}

TEST_F(EntryControllerTest, EditingOnlyTheTextKeepsTheReminderButReschedulesIt) {
  runTask(store.create(reminderEntry(QStringLiteral("r1"), kNow + 1h)));
  EntryItem edited = store.entries().front();
  edited.content = QStringLiteral("改过的");
  // Same time as before, but with the status reset to pending, so that only the text really
  // differs.
  edited.task->reminder = EntryReminder{kNow + 1h, EntryReminderStatus::pending, std::nullopt};
  runTask(store.editEntry(edited));
  EXPECT_EQ(store.entries().front().content, QStringLiteral("改过的"));
  EXPECT_EQ(statusOf(QStringLiteral("r1")), EntryReminderStatus::scheduled);
  // The port received the title when the reminder was scheduled, so a new text needs the old
  // request cancelled and a second one made, even though the time is unchanged.
  EXPECT_EQ(fake.cancelled, QStringList{QStringLiteral("r1")});
  ASSERT_EQ(fake.scheduled.size(), 2);
  EXPECT_EQ(fake.scheduled.back().title, QStringLiteral("改过的"));
}

TEST_F(EntryControllerTest, AStaleCaptureLeavesNoEntry) {
  int checks = 0;
  // The check answers true before the write starts, then false right before the commit.
  const auto stale = test::failureOf<EntryStoreException>(store.create(
      reminderEntry(QStringLiteral("r1"), kNow + 1h), [&checks] { return ++checks == 1; }));
  // Both checks are needed: the first stops a capture that is stale from the start, the second one
  // that became stale while its write was being prepared.
  EXPECT_EQ(checks, 2);
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->message(), QStringLiteral("Capture cancelled"));
  EXPECT_TRUE(store.entries().isEmpty());
  // The file is still there and readable; it just holds no entry.
  EXPECT_TRUE(onDisk().entries.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            QStringList{entries_file::kFileName});  // no temporary file left
}

TEST_F(EntryControllerTest, OpenTasksPutProblemsFirstThenTimeThenNewest) {
  // Only the first entry has a reminder, so the lasting failure affects no other. It is due at
  // 12:00, later than the rest, and can come first only because it failed.
  fake.scheduleOutcome.failAlways(EntryStoreException(QStringLiteral("quota")));
  runTask(store.create(reminderEntry(QStringLiteral("failed"), kNow + 3h)));
  EntryItem later =
      EntryItem::make(QStringLiteral("later"), QStringLiteral("x"), entry_source::voiceAgent, kNow);
  later.task = EntryTask{kNow + 2h, std::nullopt, std::nullopt, std::nullopt};
  runTask(store.create(later));
  EntryItem dated =
      EntryItem::make(QStringLiteral("dated"), QStringLiteral("x"), entry_source::voiceAgent, kNow);
  dated.task = EntryTask{std::nullopt, QStringLiteral("2025-03-05"), std::nullopt, std::nullopt};
  runTask(store.create(dated));  // local midnight, before the reminders
  // The clock moves one second before each, so the two creation times differ and newest first has
  // one right answer.
  for (const char* id : {"undated-old", "undated-new"}) {
    clock.advance(1s);
    EntryItem undated = EntryItem::make(QString::fromLatin1(id), QStringLiteral("x"),
                                        entry_source::voiceAgent, clock.now());
    undated.task = EntryTask{};
    runTask(store.create(undated));
  }
  // A note has no task, so it must be missing from both the list and the count.
  runTask(store.create(EntryItem::make(QStringLiteral("note"), QStringLiteral("x"),
                                       entry_source::voiceAgent, kNow)));
  QStringList order;
  for (const EntryItem& entry : store.openTasks())
    order << entry.id;
  // After the failed one come 00:00 for the dated task and 11:00 for "later"; the tasks without a
  // time follow, the newer before the older.
  EXPECT_EQ(order,
            (QStringList{QStringLiteral("failed"), QStringLiteral("dated"), QStringLiteral("later"),
                         QStringLiteral("undated-new"), QStringLiteral("undated-old")}));
  EXPECT_EQ(store.openTaskCount(), 5);
}

// A reminders port that never answers holds the queue; shutdown gives up on it after its bound
// and so does dispose, so that quit ends.
TEST_F(EntryControllerTest, DisposeGivesUpOnOperationsThatDoNotEnd) {
  runTask(store.create(reminderEntry(QStringLiteral("r1"), kNow + 1h)));
  // The hold has to be set before reconcile starts, so that the pass stops inside its snapshot and
  // keeps the queue busy when dispose is called.
  fake.snapshotOutcome.hold();
  auto reconciling = store.reconcile();
  test::CapturedLog log;
  auto disposing = store.dispose();
  // One millisecond short of the limit dispose must still be waiting; the next one ends it.
  // Together the two steps pin the bound exactly.
  scheduler.advance(CaptureEntryController::kDisposeWorkLimit - 1ms);
  EXPECT_FALSE(disposing.isReady());
  scheduler.advance(1ms);
  ASSERT_TRUE(disposing.isReady());
  runTask(std::move(disposing));
  EXPECT_EQ(log.lines().filter(QStringLiteral("did not end within 2000ms")).size(), 1);
  // Lets the held pass run to its end while the fake and the store still exist, so no suspended
  // coroutine outlives them.
  fake.snapshotOutcome.release();
  runTask(std::move(reconciling));
}

TEST_F(EntryControllerTest, ReconcilesEveryMinute) {
  runTask(store.create(reminderEntry(QStringLiteral("r1"), kNow + 1h)));
  // Create may take snapshots of its own, so the count is compared with its value from before the
  // minute passes.
  const int before = fake.snapshotCalls;
  fake.deliver(QStringLiteral("r1"));
  clock.advance(60s);
  // The timer only starts the pass. Waiting for the pending work makes sure it has finished before
  // its result is checked.
  runTask(store.pendingWork());
  EXPECT_EQ(fake.snapshotCalls, before + 1);
  EXPECT_EQ(statusOf(QStringLiteral("r1")), EntryReminderStatus::delivered);
}

}  // namespace
}  // namespace orvane

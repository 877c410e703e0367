/*
 * Runs the freedesktop scheduler against a private session bus and a fake notification server,
 * with its reminder file in a temporary folder. A test asks the scheduler to act, waits until a
 * condition holds, and then compares two records: the scheduler's own snapshot and what the server
 * was told to show or close. Schedulers made one after another in the same test read the same
 * file, which is how a restart is played. Bus traffic is asynchronous, so checks come after an
 * awaited task or condition.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/src/util/instant.h"
#include "platform/src/os/freedesktop/freedesktop_reminder_scheduler.h"
#include "tests/support/await_task.h"
#include "tests/support/dbus/fake_notification_server.h"
#include "tests/support/fake_clock.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"
#include "tests/support/wait_until.h"

namespace orvane::platform {
namespace {

using orvane::testing::awaitTask;
using test::FakeNotificationServer;

// The scheduler lists ids in upper case without braces, while QUuid prints lower case, so expected
// ids have to pass through here before a comparison.
QString upper(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

class FreedesktopReminderSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVANE_REQUIRE_SERVICE(bus_.running(), "a private dbus-daemon"); }

  // The fixture does not create the "data" subfolder: a scheduler's first write has to.
  QString filePath() const {
    return folder_.filePath(QStringLiteral("data/native-reminders.json"));
  }

  // A second call gives a new scheduler on the same file, as a restart would. The clock can be
  // replaced but the timers stay the system's, so a fake clock decides what is due while waiting
  // still takes real time.
  std::unique_ptr<FreedesktopReminderScheduler> make(
      std::shared_ptr<Clock> clock = std::make_shared<SystemClock>()) {
    FreedesktopReminderScheduler::Dependencies dependencies;
    dependencies.filePath = filePath();
    dependencies.scheduler = std::make_shared<SystemScheduler>();
    dependencies.clock = std::move(clock);
    return std::make_unique<FreedesktopReminderScheduler>(std::move(dependencies));
  }

  // As fixture members, the bus and the folder outlive the servers and schedulers that a test body
  // makes.
  orvane::testing::PrivateSessionBus bus_;
  QTemporaryDir folder_;
};

TEST_F(FreedesktopReminderSchedulerTest, SendsAReminderOnceAtItsSecondAndListsItDelivered) {
  FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  const std::unique_ptr<FreedesktopReminderScheduler> scheduler = make();
  const QUuid id = QUuid::createUuid();
  // Two seconds leave time to see the reminder pending, with nothing shown, before it goes out.
  const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(2);

  awaitTask(scheduler->schedule(id, QStringLiteral(" Call Ann "), at, QStringLiteral("Orvane")));
  // A ReminderSnapshot is written as the pending ids, then the delivered ones.
  EXPECT_EQ(awaitTask(scheduler->snapshot()), (ReminderSnapshot{{upper(id)}, {}}));
  EXPECT_TRUE(server.shown.isEmpty());

  awaitTask(test::waitUntil([&] { return !scheduler->current().delivered.isEmpty(); }));
  ASSERT_EQ(server.shown.size(), 1);
  EXPECT_GE(QDateTime::currentDateTimeUtc(), at);
  EXPECT_EQ(server.shown[0].summary, "Orvane");
  // The spaces around the title reach the server unchanged.
  EXPECT_EQ(server.shown[0].body, " Call Ann ");
  EXPECT_EQ(server.shown[0].hints.value("sound-name").toString(),
            FreedesktopReminderScheduler::kDefaultSoundName);
  EXPECT_EQ(scheduler->current(), (ReminderSnapshot{{}, {upper(id)}}));

  // Later checks of the wall clock send nothing more.
  scheduler->deliverDue();
  // Awaiting an answer gives a notification sent by mistake time to reach the server before the
  // count is read.
  awaitTask(scheduler->authorizationStatus());
  EXPECT_EQ(server.shown.size(), 1);

  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(filePath()).constData(), &info), 0);
  // The mask drops the file-type bits of st_mode. What is left must be read and write for the
  // owner and nothing for others, since the file holds the user's reminders.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The notification server coming and going is told, so that the application reads the status
// again then instead of asking every so often.
TEST_F(FreedesktopReminderSchedulerTest, TellsWhenTheNotificationServerComesOrGoes) {
  const std::unique_ptr<FreedesktopReminderScheduler> scheduler = make();
  int told = 0;
  scheduler->setOnStatusChange([&told] { ++told; });
  // No server exists yet, so this is the starting state from which the first change is counted.
  EXPECT_EQ(awaitTask(scheduler->authorizationStatus()), QStringLiteral("denied"));
  {
    // The server's lifetime is this block: making it is the first change, and leaving the block
    // takes it off the bus, which is the second.
    FakeNotificationServer server;
    ASSERT_TRUE(server.running());
    awaitTask(test::waitUntil([&] { return told == 1; }));
    EXPECT_EQ(awaitTask(scheduler->authorizationStatus()), QStringLiteral("authorized"));
  }
  awaitTask(test::waitUntil([&] { return told == 2; }));
  EXPECT_EQ(awaitTask(scheduler->authorizationStatus()), QStringLiteral("denied"));
}

TEST_F(FreedesktopReminderSchedulerTest, CancelRemovesAPendingReminderAndClosesADeliveredOne) {
  FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  const std::unique_ptr<FreedesktopReminderScheduler> scheduler = make();
  const QUuid later = QUuid::createUuid();
  const QUuid soon = QUuid::createUuid();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // One reminder stays pending for the whole test and the other is delivered within about a
  // second, so each kind of cancel has its own target.
  awaitTask(scheduler->schedule(later, QStringLiteral("later"), now.addSecs(3600), "Orvane"));
  awaitTask(scheduler->schedule(soon, QStringLiteral("soon"), now.addSecs(1), "Orvane"));
  awaitTask(test::waitUntil([&] { return !scheduler->current().delivered.isEmpty(); }));
  ASSERT_EQ(server.shown.size(), 1);

  awaitTask(scheduler->cancel(later));
  EXPECT_EQ(scheduler->current(), (ReminderSnapshot{{}, {upper(soon)}}));
  // A pending reminder has no notification on screen, so cancelling it must send no close request.
  EXPECT_TRUE(server.closed.isEmpty());

  awaitTask(scheduler->cancel(soon));
  EXPECT_EQ(scheduler->current(), ReminderSnapshot{});
  // The close request may reach the server after the cancel has finished, hence the wait.
  awaitTask(test::waitUntil([&] { return !server.closed.isEmpty(); }));
  // A notification is closed by the number the server knows it by, not by the reminder's UUID.
  EXPECT_EQ(server.closed, QList<quint32>{server.shown[0].id});

  // Gone from the file too.
  EXPECT_EQ(make()->current(), ReminderSnapshot{});
}

TEST_F(FreedesktopReminderSchedulerTest,
       AReminderThatFellDueWhileNotRunningIsSentOnceAtTheNextStart) {
  FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  const QUuid id = QUuid::createUuid();
  const Instant start = instantFromDateTime(QDateTime::currentDateTimeUtc());
  {
    // This clock stands still at the start time, so the reminder due a minute later cannot go out
    // before the scheduler is destroyed.
    auto before = make(std::make_shared<test::FakeClock>(start));
    awaitTask(before->schedule(id, QStringLiteral("while away"),
                               toDateTime(start + std::chrono::minutes(1)), "Orvane"));
  }
  EXPECT_TRUE(server.shown.isEmpty());

  {
    auto next = make(std::make_shared<test::FakeClock>(start + std::chrono::minutes(2)));
    // The test does not call deliverDue here: the new scheduler must find the overdue reminder in
    // the file by itself.
    awaitTask(test::waitUntil([&] { return !next->current().delivered.isEmpty(); }));
    ASSERT_EQ(server.shown.size(), 1);
    EXPECT_EQ(server.shown[0].body, "while away");
  }

  // The reminder's time is past for this scheduler too, so what keeps it from being sent again is
  // the delivered state that the second one stored.
  auto third = make(std::make_shared<test::FakeClock>(start + std::chrono::minutes(3)));
  QCoreApplication::processEvents();
  third->deliverDue();
  awaitTask(third->authorizationStatus());
  EXPECT_EQ(server.shown.size(), 1);
  EXPECT_EQ(third->current(), (ReminderSnapshot{{}, {upper(id)}}));
}

TEST_F(FreedesktopReminderSchedulerTest, RefusesAPastTimeABlankTitleAndAMissingServer) {
  const std::unique_ptr<FreedesktopReminderScheduler> scheduler = make();
  const QDateTime future = QDateTime::currentDateTimeUtc().addSecs(3600);
  // Gives the refusal's message, or "scheduled" when the reminder was taken, so that both outcomes
  // fit one comparison. Other exception types pass through and fail the test.
  const auto refusal = [&](const QString& title, const QDateTime& at) {
    try {
      awaitTask(scheduler->schedule(QUuid::createUuid(), title, at, "Orvane"));
    } catch (const ReminderSchedulerError& error) {
      return error.message();
    }
    return QStringLiteral("scheduled");
  };
  EXPECT_EQ(awaitTask(scheduler->authorizationStatus()), "denied");
  EXPECT_FALSE(awaitTask(scheduler->requestAuthorization()));
  // There is still no server, yet this message is about the arguments: they are checked before the
  // notification status.
  EXPECT_EQ(refusal("t", QDateTime::currentDateTimeUtc().addSecs(-1)),
            "A title and future reminder time are required");
  // A title of nothing but white space counts as blank.
  EXPECT_EQ(refusal(" \n", future), "A title and future reminder time are required");
  EXPECT_EQ(refusal("t", future), "Notifications are disabled");

  FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  EXPECT_EQ(awaitTask(scheduler->authorizationStatus()), "authorized");
  // The same scheduler now accepts what it refused before, so an earlier denial must not be
  // remembered.
  EXPECT_EQ(refusal("t", future), "scheduled");
}

TEST_F(FreedesktopReminderSchedulerTest, AnUnreadableFileGivesNoReminders) {
  // No scheduler has written here yet, so the folder must be made by hand or the file could not be
  // opened.
  QDir().mkpath(folder_.filePath(QStringLiteral("data")));
  QFile file(filePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The array and the outer object are left unclosed, so this is not valid JSON. Construction must
  // still succeed and give an empty list.
  file.write("{\"reminders\": [{\"id\": 3}");
  file.close();
  EXPECT_EQ(make()->current(), ReminderSnapshot{});
}

}  // namespace
}  // namespace orvane::platform

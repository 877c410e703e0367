// The reminder file under a disk that refuses writes, and where its writes are flushed.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/src/os/freedesktop/freedesktop_reminder_scheduler.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/await_task.h"
#include "tests/support/dbus/fake_notification_server.h"
#include "tests/support/fsync_thread_log.h"
#include "tests/support/full_disk.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using orvane::testing::awaitTask;
using orvane::testing::FullDisk;
using test::FakeNotificationServer;

// Brings a QUuid into the upper-case form without braces that snapshots use.
QString upper(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

// The notification server is a fixture member here, so a schedule is not refused for want of one
// and a failure can be put down to the disk.
class ReminderWriteFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(bus_.running(), "a private dbus-daemon");
    ASSERT_TRUE(server_.running());
  }

  // All the schedulers of a test get the same file path, so a second one reads what the first one
  // stored.
  FreedesktopReminderScheduler::Dependencies dependencies() const {
    FreedesktopReminderScheduler::Dependencies made;
    made.filePath = folder_.filePath(QStringLiteral("data/native-reminders.json"));
    made.scheduler = std::make_shared<SystemScheduler>();
    made.clock = std::make_shared<SystemClock>();
    return made;
  }
  std::unique_ptr<FreedesktopReminderScheduler> make() const {
    return std::make_unique<FreedesktopReminderScheduler>(dependencies());
  }

  // The order matters: the server needs the bus to be up when it is made, and members are
  // destroyed in reverse, so it goes before the bus does.
  orvane::testing::PrivateSessionBus bus_;
  FakeNotificationServer server_;
  QTemporaryDir folder_;
};

TEST_F(ReminderWriteFaults, ACancelOrScheduleTheFileCannotTakeFailsAndChangesNothing) {
  const auto scheduler = make();
  const QUuid kept = QUuid::createUuid();
  // An hour away, so no delivery rewrites the file or changes the snapshot during the test.
  const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
  awaitTask(scheduler->schedule(kept, QStringLiteral("call Ann"), later, "Orvane"));
  const ReminderSnapshot before{{upper(kept)}, {}};
  {
    // Writes are refused while this object lives; the end of the block gives the disk its room
    // back.
    FullDisk full;
    EXPECT_THROW(awaitTask(scheduler->cancel(kept)), ReminderSchedulerError);
    // The failed cancel must leave the reminder listed: dropping it from memory alone would let it
    // come back after a restart.
    EXPECT_EQ(scheduler->current(), before);
    EXPECT_THROW(awaitTask(scheduler->schedule(QUuid::createUuid(), QStringLiteral("more"), later,
                                               "Orvane")),
                 ReminderSchedulerError);
    // The other direction: a reminder that could not be stored must not be listed, as it would be
    // lost at the next start.
    EXPECT_EQ(scheduler->current(), before);
  }
  // What a restart reads agrees with what the scheduler answered.
  EXPECT_EQ(make()->current(), before);
  // With room on the disk again the cancel holds, across a restart too.
  awaitTask(scheduler->cancel(kept));
  EXPECT_EQ(scheduler->current(), ReminderSnapshot{});
  EXPECT_EQ(make()->current(), ReminderSnapshot{});
}

TEST_F(ReminderWriteFaults, TheChannelAnswersAFailedCancelAsAnError) {
  const QString id = QStringLiteral("0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9f01");
  testing::PlatformHarness harness(
      {}, [this](PlatformBackends& backends) { backends.reminders = [this] { return make(); }; });
  const QString at =
      QDateTime::currentDateTimeUtc().addSecs(3600).toString(u"yyyy-MM-ddTHH:mm:ss.zzz") + u'Z';
  // Asserted first, because cancelling a reminder that was not stored would prove nothing about
  // the write.
  ASSERT_EQ(harness
                .ask("reminderSchedule",
                     engine::EncodableMap{{"id", id}, {"title", "call Ann"}, {"at", at}})
                .kind,
            testing::Answer::Kind::value);
  // Declared outside the block so that the answer can be checked after the disk has its room back.
  testing::Answer cancelled;
  {
    FullDisk full;
    cancelled = harness.ask("reminderCancel", engine::EncodableMap{{"id", id}});
  }
  EXPECT_EQ(cancelled.kind, testing::Answer::Kind::error);
  EXPECT_EQ(cancelled.error.code, "io_failed");
  // The caller was told of a failure, so the reminder must still be pending.
  EXPECT_EQ(
      harness.ask("reminderSnapshot").value,
      engine::EncodableValue(engine::EncodableMap{{"pending", engine::EncodableList{id.toUpper()}},
                                                  {"delivered", engine::EncodableList{}}}));
}

TEST_F(ReminderWriteFaults, TheFileIsFlushedOffTheMainThread) {
  const auto scheduler = make();
  const QUuid id = QUuid::createUuid();
  // Made after the scheduler, so the count covers the schedule and the cancel below. A flush can
  // block for long on a slow disk, which on the main thread would stall the event loop.
  const orvane::testing::MainThreadFsyncs fsyncs;
  awaitTask(scheduler->schedule(id, QStringLiteral("call Ann"),
                                QDateTime::currentDateTimeUtc().addSecs(3600), "Orvane"));
  awaitTask(scheduler->cancel(id));
  EXPECT_EQ(fsyncs.count(), 0);
  EXPECT_EQ(make()->current(), ReminderSnapshot{});
}

}  // namespace
}  // namespace orvane::platform

/*
 * Drives reminders through the plug-in's method channel down to the freedesktop scheduler, on a
 * private bus. Requests go in as encoded maps and come back as values or as errors with a code and
 * message, while the fake server shows what really reached the desktop. One test puts the
 * quick-capture controller on top under virtual time, and another registers the plug-in with its
 * default backends. The harness makes the scheduler through a replaceable factory, which is where
 * a test puts in its own clock and timers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "bridge/src/adapters/platform_reminders.h"
#include "core/src/capture/capture_entry_controller.h"
#include "engine/src/engine.h"
#include "engine/src/method_channel.h"
#include "platform/src/os/freedesktop/freedesktop_reminder_scheduler.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/plugin/platform_registration.h"
#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/updater/orvane_updater_adapter.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/dbus/fake_notification_server.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/private_runtime_folder.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"
#include "tests/support/wait_until.h"

namespace orvane::platform {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using testing::Answer;
using testing::PlatformHarness;

// Sent in lower case; the snapshot answers with the same id in upper case.
const char* const kId = "0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9f01";

// Gives the UTC time an hour from now, cut to whole seconds, with the given fraction put in before
// the Z: ".123456" yields a time ending in "05.123456Z". Appending it as text allows more digits
// than the milliseconds QDateTime can print.
QString inOneHour(const char* fraction) {
  return QDateTime::currentDateTimeUtc().addSecs(3600).toString(u"yyyy-MM-ddTHH:mm:ss") +
         QString::fromLatin1(fraction) + u'Z';
}

// A row without a refusal expects the reminder to be taken; otherwise the error's code and message
// must both match.
struct ScheduleRow {
  const char* name;
  EncodableMap arguments;
  std::optional<std::pair<const char*, const char*>> refusal;  // code, message
};

void PrintTo(const ScheduleRow& row, std::ostream* out) {
  *out << row.name;
}

// The plug-in over the real reminder scheduler, on a private bus with a notification server.
class ReminderChannel : public ::testing::TestWithParam<ScheduleRow> {
 protected:
  void SetUp() override { ORVANE_REQUIRE_SERVICE(bus_.running(), "a private dbus-daemon"); }

  // The real scheduler, on the system's time unless the test gives its own; `made` learns the
  // scheduler the plug-in made.
  std::function<void(PlatformBackends&)> realReminders(
      std::shared_ptr<Scheduler> scheduler = std::make_shared<SystemScheduler>(),
      std::shared_ptr<Clock> clock = std::make_shared<SystemClock>(),
      FreedesktopReminderScheduler** made = nullptr) {
    // Two steps: the outer function puts a factory into the backends, and the scheduler is made
    // when the plug-in calls that factory. The shared pointers are captured by value and live on
    // in it, but `this` and `made` are plain pointers, so the fixture and the caller's variable
    // must outlive the factory's use.
    return [this, scheduler, clock, made](PlatformBackends& backends) {
      backends.reminders = [this, scheduler, clock, made] {
        FreedesktopReminderScheduler::Dependencies dependencies;
        dependencies.filePath = folder_.filePath(QStringLiteral("native-reminders.json"));
        dependencies.scheduler = scheduler;
        dependencies.clock = clock;
        // This opener finds no program and starts none, so a test cannot open a settings window on
        // the machine it runs on.
        dependencies.settingsOpener =
            NotificationSettingsOpener([](const QString&) { return QString(); },
                                       [](const QString&, const QStringList&) { return false; });
        auto service = std::make_unique<FreedesktopReminderScheduler>(std::move(dependencies));
        // The plug-in's side owns the scheduler; the test gets a borrowed pointer, to be used
        // while the harness is alive.
        if (made)
          *made = service.get();
        return service;
      };
    };
  }

  orvane::testing::PrivateSessionBus bus_;
  QTemporaryDir folder_;
};

TEST_P(ReminderChannel, ChecksItsArgumentsBeforeScheduling) {
  test::FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  PlatformHarness harness({}, realReminders());
  const ScheduleRow& row = GetParam();
  const Answer answer = harness.ask(QStringLiteral("reminderSchedule"), row.arguments);
  if (!row.refusal) {
    // Success carries no data: the answer is an empty map.
    EXPECT_EQ(answer.value, EncodableValue(EncodableMap{}));
    EXPECT_EQ(harness.ask(QStringLiteral("reminderSnapshot")).value,
              EncodableValue(EncodableMap{
                  {"pending", engine::EncodableList{QString::fromLatin1(kId).toUpper()}},
                  {"delivered", engine::EncodableList{}}}));
    return;
  }
  EXPECT_TRUE(answer.isError(row.refusal->first, row.refusal->second))
      << answer.error.code.toStdString() << ": " << answer.error.message.toStdString();
  // A refused request must leave nothing behind, neither pending nor delivered.
  EXPECT_EQ(harness.ask(QStringLiteral("reminderSnapshot")).value,
            EncodableValue(EncodableMap{{"pending", engine::EncodableList{}},
                                        {"delivered", engine::EncodableList{}}}));
}

// Arguments that cannot be parsed give "invalid_argument", whereas a well-formed time in the past
// gets as far as the scheduler and gives "io_failed". The times are worked out when the table is
// built, before the tests run, and an hour ahead keeps them in the future until their row's turn.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReminderChannel,
    ::testing::Values(
        ScheduleRow{"six_fraction_digits",
                    {{"id", kId}, {"title", "t"}, {"at", inOneHour(".123456")}},
                    std::nullopt},
        ScheduleRow{
            "no_fraction", {{"id", kId}, {"title", "t"}, {"at", inOneHour("")}}, std::nullopt},
        ScheduleRow{"no_zone",
                    {{"id", kId}, {"title", "t"}, {"at", "2099-01-02T03:04:05"}},
                    std::pair{"invalid_argument", "Invalid reminder time"}},
        ScheduleRow{"id_not_uuid",
                    {{"id", "reminder-1"}, {"title", "t"}, {"at", inOneHour("")}},
                    std::pair{"invalid_argument", "Invalid reminder ID"}},
        ScheduleRow{"past_time",
                    {{"id", kId}, {"title", "t"}, {"at", "2000-01-01T00:00:00Z"}},
                    std::pair{"io_failed", "A title and future reminder time are required"}}),
    [](const ::testing::TestParamInfo<ScheduleRow>& info) { return std::string(info.param.name); });

// Plain tests share the parameterised fixture, but they have no row, so they must not call
// GetParam.
TEST_F(ReminderChannel, WithoutANotificationServerRemindersAreDenied) {
  PlatformHarness harness({}, realReminders());
  EXPECT_EQ(harness.ask(QStringLiteral("reminderStatus")).value,
            EncodableValue(EncodableMap{{"status", "denied"}}));
  EXPECT_TRUE(harness
                  .ask(QStringLiteral("reminderSchedule"),
                       EncodableMap{{"id", kId}, {"title", "t"}, {"at", inOneHour("")}})
                  .isError("io_failed", "Notifications are disabled"));
  // The fixture's opener finds no program, which surfaces here as an error instead of a silent
  // success.
  EXPECT_TRUE(harness.ask(QStringLiteral("reminderOpenSettings"))
                  .isError("io_failed", "Could not open notification settings"));
}

// The quick-capture entries keep their reminders in step with the system's through the
// application's reminder port, the channel and the real scheduler: a delivered notification
// is read back as a delivered reminder.
TEST_F(ReminderChannel, TheEntryControllerMarksADeliveredReminderAsDelivered) {
  using namespace std::chrono_literals;
  test::FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  // Reminders fall on whole minutes: virtual time starts half a minute before one, an hour
  // ahead of the real time.
  test::FakeScheduler scheduler;
  // At 10:15:20 the ceiling is 10:16:00 and the added hour makes the reminder's minute 11:16:00;
  // the virtual clock then starts at 11:15:30.
  const Instant minute = std::chrono::ceil<std::chrono::minutes>(
                             instantFromDateTime(QDateTime::currentDateTimeUtc())) +
                         1h;
  test::FakeClock clock(scheduler, minute - 30s);
  FreedesktopReminderScheduler* native = nullptr;
  // The empty deleters let stack objects pass as shared pointers without being freed. The clock
  // and the scheduler are declared before the harness, so they are destroyed after it.
  PlatformHarness harness({}, realReminders(std::shared_ptr<Scheduler>(&scheduler, [](auto*) {}),
                                            std::shared_ptr<Clock>(&clock, [](auto*) {}), &native));
  PlatformReminders reminders(harness.platform());
  QTemporaryDir entriesFolder;
  // The controller runs on the same virtual clock and timers as the native scheduler, so both
  // agree on when the reminder is due.
  CaptureEntryController controller(entriesFolder.path(), clock, scheduler, &reminders);
  awaitTask(controller.load());

  EntryItem entry = EntryItem::make(QString::fromLatin1(kId), QStringLiteral("Call the dentist"),
                                    entry_source::voiceAgent, clock.now());
  entry.task = EntryTask{.reminder = EntryReminder{minute}};
  awaitTask(controller.create(entry));
  // When the entry or its reminder is missing this gives `failed`, a status that no check here
  // expects, so the test fails without reading past the list.
  const auto statusOf = [&controller] {
    const QList<EntryItem> entries = controller.entries();
    return entries.size() == 1 && entries[0].reminder() ? entries[0].reminder()->status
                                                        : EntryReminderStatus::failed;
  };
  ASSERT_EQ(statusOf(), EntryReminderStatus::scheduled);
  // Set by the factory, so this also proves that the plug-in built its scheduler through it.
  ASSERT_NE(native, nullptr);

  // From 30 seconds before the minute to one second after it.
  clock.advance(31s);
  // Time is virtual but the bus is not: the notification still needs real time to go out.
  awaitTask(test::waitUntil([&] { return !native->current().delivered.isEmpty(); }));
  ASSERT_EQ(server.shown.size(), 1);
  EXPECT_EQ(server.shown[0].body, QStringLiteral("Call the dentist"));
  // Delivery happened in the native scheduler; reconciling is what brings it into the controller's
  // entries.
  awaitTask(controller.reconcile());
  EXPECT_EQ(statusOf(), EntryReminderStatus::delivered);
  awaitTask(controller.dispose());
}

// The plug-in as the host registers it, with the Linux backends: a reminder goes out through
// the session bus, its file lies in the application-data folder, and the shell and updater
// services are the Linux ones.
TEST_F(ReminderChannel, TheRegisteredPluginUsesTheLinuxServices) {
  test::FakeNotificationServer server;
  ASSERT_TRUE(server.running());
  QTemporaryDir home;
  orvane::testing::PrivateRuntimeFolder runtime;
  ASSERT_TRUE(runtime.valid());
  // Both variables must be set before the engine and the default backends exist, or the reminder
  // file could land in the real user's data folder.
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  engine::Engine engine;
  OrvanePlatformPlugin& plugin = registerOrvanePlatform(engine, defaultPlatformBackends());
  engine::MethodChannel channel(engine.applicationMessenger(),
                                QString::fromLatin1(OrvanePlatform::kMethodChannelName));
  // The milliseconds matter this close to now: at 10:00:00.900 the time is 10:00:01.900, and cut
  // to whole seconds it would be 100 ms away and might be past on arrival.
  const QString at = QDateTime::currentDateTimeUtc().addSecs(1).toString(Qt::ISODateWithMs);
  awaitTask(
      channel.invokeMethod(QStringLiteral("reminderSchedule"),
                           EncodableMap{{"id", kId}, {"title", "Water the plants"}, {"at", at}}));
  awaitTask(test::waitUntil([&] { return !server.shown.isEmpty(); }));
  EXPECT_EQ(server.shown[0].summary, "Orvane");
  EXPECT_EQ(server.shown[0].body, "Water the plants");
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/Lumeth/native-reminders.json"))));

  // A dynamic_cast on a pointer gives null for another type, so these two checks tell which
  // concrete adapters were registered.
  EXPECT_NE(dynamic_cast<OrvaneUpdaterAdapter*>(&plugin.services().updaterAdapter()), nullptr);
  EXPECT_NE(dynamic_cast<OrvaneAppShellAdapter*>(&plugin.services().appShellAdapter()), nullptr);
  // The environment belongs to the whole process, so later tests would otherwise be sent to a
  // folder that has been deleted.
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvane::platform

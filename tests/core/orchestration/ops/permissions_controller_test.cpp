/*
 * Runs the permissions controller against fake ports and a fake scheduler. A refresh reads the
 * platform permissions and the notification status, joins a read that is still pending, and
 * publishes the state only when it changed. Refreshes come from callers, from a timer, or from a
 * port that announces its changes. The fakes can hold an answer back or make it fail, which
 * separates a read that runs out of time and keeps the last known value from one that fails and
 * gives unknown.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/default_permissions_controller.h"
#include "core/src/util/orvane_exception.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace test;

class PermissionsControllerTest : public ::testing::Test {
 protected:
  PermissionsControllerTest() {
    QObject::connect(&controller, &PermissionsController::changed,
                     [this] { published.push_back(controller.state()); });
  }

  PermissionsHooks hooks() {
    PermissionsHooks h;
    // Reads the member at each call, so a test can change the answer after the controller is
    // built.
    h.inputMonitoringRequired = [this] { return inputMonitoringRequired; };
    h.notificationStatusChanged = [this]() -> QCoro::Task<void> {
      ++notificationCallbacks;
      co_return;
    };
    return h;
  }

  // The scheduler, the ports and the members the hooks use stand before the controller, so they
  // exist when it is built and outlive it.
  FakeScheduler scheduler;
  FakePermissions permissions;
  FakeReminderPort reminders;
  bool inputMonitoringRequired = false;
  int notificationCallbacks = 0;
  DefaultPermissionsController controller{permissions, reminders, scheduler, hooks()};
  std::vector<PermissionState> published;
};

TEST_F(PermissionsControllerTest, ConcurrentRefreshesShareOneRead) {
  permissions.current.microphone = PermissionStatus::authorized;
  // While the answer is held back, the first read stays pending and the second refresh has
  // something to join. Both callers then get the same result, and it is published once.
  permissions.snapshots.hold();
  auto first = controller.refresh();
  auto second = controller.refresh();
  EXPECT_EQ(permissions.snapshotCalls, 1);
  permissions.snapshots.release();
  EXPECT_EQ(runTask(std::move(first)).microphone, PermissionStatus::authorized);
  EXPECT_EQ(runTask(std::move(second)).microphone, PermissionStatus::authorized);
  EXPECT_EQ(permissions.snapshotCalls, 1);
  EXPECT_EQ(published.size(), 1u);

  // The same state again publishes nothing; a new refresh reads again.
  runTask(controller.refresh());
  EXPECT_EQ(permissions.snapshotCalls, 2);
  EXPECT_EQ(published.size(), 1u);
}

TEST_F(PermissionsControllerTest, PollingEvery600MsNeverStacksRefreshes) {
  controller.startPolling();
  controller.startPolling();                // one timer only
  EXPECT_EQ(permissions.snapshotCalls, 1);  // at once
  scheduler.advance(Millis(600));
  EXPECT_EQ(permissions.snapshotCalls, 2);

  // A platform that does not answer: the ticks join the pending read until it is given up;
  // the next tick reads again.
  permissions.snapshots.hold();
  scheduler.advance(Millis(600));
  EXPECT_EQ(permissions.snapshotCalls, 3);
  // The limit is 2000 ms. The held read began at 1200 ms, so the ticks at 1800, 2400 and 3000 join
  // it, and it is given up at 3200. The next advance reaches 3800 and passes the tick at 3600,
  // which starts read four.
  scheduler.advance(DefaultPermissionsController::kPortReadLimit);
  EXPECT_EQ(permissions.snapshotCalls, 3);
  scheduler.advance(Millis(600));
  EXPECT_EQ(permissions.snapshotCalls, 4);
  permissions.snapshots.release();
  runTask(controller.refresh());  // a fresh read once the pending one ended
  EXPECT_EQ(permissions.snapshotCalls, 5);
  scheduler.advance(Millis(600));
  EXPECT_EQ(permissions.snapshotCalls, 6);

  controller.stopPolling();
  scheduler.advance(Millis(6000));
  EXPECT_EQ(permissions.snapshotCalls, 6);
  // Stopping leaves no timer behind, neither for the next tick nor for the limit of a read.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// Every dictation start waits for a refresh: ports that never answer cost a bounded wait and
// leave the last known state, and the reminders reconciliation never holds a refresh up.
// A port that tells of every change is read again on each change: live statuses then arm no
// timer, so nothing wakes while nothing changes, and a change still shows at once.
TEST_F(PermissionsControllerTest, APortThatTellsOfChangesIsReadOnEachChangeAndNeverPolled) {
  permissions.tellsOfChanges = true;
  // A baseline to compare with, so the checks below see only timers that live statuses would add.
  const std::size_t timersBefore = scheduler.pendingCount();
  controller.startPolling();
  controller.startPolling();
  EXPECT_TRUE(controller.isPolling());
  EXPECT_EQ(permissions.snapshotCalls, 1);  // at once
  EXPECT_EQ(scheduler.pendingCount(), timersBefore);
  // With a 600 ms timer this minute would have brought 100 more reads.
  scheduler.advance(Millis(60'000));
  EXPECT_EQ(permissions.snapshotCalls, 1);

  permissions.current.microphone = PermissionStatus::authorized;
  permissions.announceChange();
  runTask(controller.refresh());  // joins the read the change started, if it still runs
  EXPECT_EQ(controller.state().microphone, PermissionStatus::authorized);
  ASSERT_FALSE(published.empty());
  EXPECT_EQ(published.back().microphone, PermissionStatus::authorized);

  // Live statuses off: a change the system tells of is still read (a dictation's start must
  // not meet a stale microphone), and no timer was ever armed.
  controller.stopPolling();
  EXPECT_FALSE(controller.isPolling());
  permissions.current.microphone = PermissionStatus::denied;
  permissions.announceChange();
  runTask(controller.refresh());
  EXPECT_EQ(controller.state().microphone, PermissionStatus::denied);
  EXPECT_EQ(scheduler.pendingCount(), timersBefore);

  // After dispose a change reads nothing.
  runTask(controller.dispose());
  // Taken after the disposal, so that only the announcement below could raise the count.
  const int calls = permissions.snapshotCalls;
  permissions.announceChange();
  EXPECT_EQ(permissions.snapshotCalls, calls);
}

TEST_F(PermissionsControllerTest, PortsThatNeverAnswerKeepTheLastKnownState) {
  const Millis limit = DefaultPermissionsController::kPortReadLimit;
  permissions.current.microphone = PermissionStatus::authorized;
  reminders.statuses.set(NotificationPermissionStatus::authorized);
  // Makes authorized the last known value on both ports. The denied set below would show if a held
  // answer were used after all.
  runTask(controller.refresh());
  ASSERT_EQ(controller.state().microphone, PermissionStatus::authorized);

  struct Case {
    const char* name;
    // A reference, so its address tells further down which of the two ports this pass holds back.
    FakeOutcome& held;
  };
  const Case cases[] = {{"permissions port", permissions.snapshots},
                        {"reminders port", reminders.statuses}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.held.hold();
    permissions.current.microphone = PermissionStatus::denied;
    reminders.statuses.set(NotificationPermissionStatus::denied);
    CapturedLog log;
    auto refreshing = controller.refresh();
    // One millisecond short of the limit the refresh must still be waiting; the next one ends it.
    scheduler.advance(limit - Millis(1));
    EXPECT_FALSE(refreshing.isReady());
    scheduler.advance(Millis(1));
    // Fatal, because running a task that is not ready would wait for a clock that moves only
    // through advance.
    ASSERT_TRUE(refreshing.isReady());
    const PermissionState state = runTask(std::move(refreshing));
    // Only the port held back keeps its earlier value, so each pass checks the field that port
    // supplies.
    if (&c.held == &permissions.snapshots) {
      EXPECT_EQ(state.microphone, PermissionStatus::authorized);  // last known
    } else {
      EXPECT_EQ(state.notifications, NotificationPermissionStatus::authorized);  // last known
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("did not come within 2000ms")).size(), 1);
    // Lets the port answer again and refreshes with authorized, so that the next pass starts from
    // the same last known state.
    c.held.release();
    permissions.current.microphone = PermissionStatus::authorized;
    reminders.statuses.set(NotificationPermissionStatus::authorized);
    runTask(controller.refresh());
  }
}

TEST_F(PermissionsControllerTest, TheNotificationChangeCallbackRunsOnItsOwn) {
  AsyncLatch reconciled;
  int started = 0;
  PermissionsHooks h;
  h.notificationStatusChanged = [&]() -> QCoro::Task<void> {
    ++started;
    // Waits for a latch that stays closed during the checks, so the callback is started but cannot
    // finish.
    co_await reconciled.wait();
  };
  DefaultPermissionsController own{permissions, reminders, scheduler, h};
  reminders.statuses.set(NotificationPermissionStatus::authorized);
  auto refreshing = own.refresh();
  // No time was advanced and both ports answer at once, so the refresh can be unready here only if
  // it waits for the callback.
  ASSERT_TRUE(refreshing.isReady()) << "a reconciliation that never ends holds no refresh up";
  EXPECT_EQ(runTask(std::move(refreshing)).notifications, NotificationPermissionStatus::authorized);
  EXPECT_EQ(started, 1);
  // Lets the callback finish while the local variables it refers to still exist.
  reconciled.set();
}

TEST_F(PermissionsControllerTest, FailingPortsReadAsUnknown) {
  permissions.current.microphone = PermissionStatus::authorized;
  // Gives the controller a known state first. A failing port replaces it with unknown, whereas a
  // port that does not answer in time leaves it.
  runTask(controller.refresh());
  permissions.snapshots.failNext(OrvaneException(QStringLiteral("channel closed")));
  reminders.statuses.failNext(OrvaneException(QStringLiteral("no bus")));
  // The errors of both ports stay inside the refresh: the caller gets a state and no exception.
  const PermissionState state = runTask(controller.refresh());
  EXPECT_EQ(state.microphone, PermissionStatus::unknown);
  EXPECT_EQ(state.notifications, NotificationPermissionStatus::unknown);
}

TEST_F(PermissionsControllerTest, NotificationChangeRunsTheCallbackOnce) {
  reminders.statuses.set(NotificationPermissionStatus::notDetermined);
  runTask(controller.refresh());
  EXPECT_EQ(notificationCallbacks, 1);  // unsupported at first
  reminders.statuses.set(NotificationPermissionStatus::authorized);
  runTask(controller.refresh());
  runTask(controller.refresh());
  // Three refreshes but two changes: to notDetermined, then to authorized. The last one reads the
  // same status again and does not run the callback.
  EXPECT_EQ(notificationCallbacks, 2);
}

TEST_F(PermissionsControllerTest, StateDerivations) {
  PermissionSnapshot snapshot;
  snapshot.microphone = PermissionStatus::authorized;
  snapshot.inputInjection = PermissionStatus::authorized;
  snapshot.globalKeyObservation = PermissionStatus::denied;
  snapshot.systemAudioCapture = PermissionStatus::authorized;
  PermissionState state =
      PermissionState::of(snapshot, false, NotificationPermissionStatus::unsupported);
  // Key observation is denied, but it counts only when input monitoring is required. Notifications
  // are unsupported and do not count either.
  EXPECT_TRUE(state.allPermissionsAuthorized());
  EXPECT_EQ(state.systemAudio, PermissionStatus::authorized);
  // The four statuses survive the way into the state and back unchanged.
  EXPECT_EQ(state.snapshot(), snapshot);
  state.inputMonitoringRequired = true;
  EXPECT_FALSE(state.allPermissionsAuthorized());
  EXPECT_EQ(state.toString(),
            QStringLiteral("PermissionState(mic: authorized, accessibility: authorized, "
                           "inputMonitoring: denied, systemAudio: authorized, notifications: "
                           "unsupported, required: true)"));
}

TEST_F(PermissionsControllerTest, RequestAndManageNotifications) {
  permissions.requests.enqueue(PermissionStatus::denied);
  EXPECT_EQ(runTask(controller.request()), PermissionStatus::denied);
  // A request that names no kind asks for the microphone. One refresh follows it, as the count of
  // snapshots shows.
  EXPECT_EQ(permissions.requestedKinds, QList<PermissionKind>{PermissionKind::microphone});
  EXPECT_EQ(permissions.snapshotCalls, 1);

  // The status is changed between the calls below without a refresh, so manageNotifications must
  // ask the port itself. Unsupported does nothing, notDetermined asks for authorization and
  // refreshes, and denied opens the settings, as the system will not ask again.
  reminders.statuses.set(NotificationPermissionStatus::unsupported);
  runTask(controller.manageNotifications());
  EXPECT_EQ(permissions.snapshotCalls, 1);  // no refresh
  EXPECT_EQ(reminders.openSettingsCalls + reminders.authorizationRequestCalls, 0);

  reminders.statuses.set(NotificationPermissionStatus::notDetermined);
  runTask(controller.manageNotifications());
  EXPECT_EQ(reminders.authorizationRequestCalls, 1);
  EXPECT_EQ(permissions.snapshotCalls, 2);

  reminders.statuses.set(NotificationPermissionStatus::denied);
  runTask(controller.manageNotifications());
  EXPECT_EQ(reminders.openSettingsCalls, 1);

  // Settings for a permission kind go through the permissions port, while those for notifications
  // went through the reminders port above.
  runTask(controller.openSettings(PermissionKind::globalKeyObservation));
  EXPECT_EQ(permissions.openedSettings,
            QList<PermissionKind>{PermissionKind::globalKeyObservation});
}

}  // namespace
}  // namespace orvane

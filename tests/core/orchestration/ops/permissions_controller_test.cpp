#include <gtest/gtest.h>

#include "core/src/orchestration/default_permissions_controller.h"
#include "core/src/util/orvane_exception.h"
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
    h.inputMonitoringRequired = [this] { return inputMonitoringRequired; };
    h.notificationStatusChanged = [this]() -> QCoro::Task<void> {
      ++notificationCallbacks;
      co_return;
    };
    return h;
  }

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

  // A platform that does not answer: the ticks join the pending read.
  permissions.snapshots.hold();
  scheduler.advance(Millis(600));
  EXPECT_EQ(permissions.snapshotCalls, 3);
  scheduler.advance(Millis(3000));
  EXPECT_EQ(permissions.snapshotCalls, 3);
  permissions.snapshots.release();
  runTask(controller.refresh());  // a fresh read once the pending one ended
  EXPECT_EQ(permissions.snapshotCalls, 4);
  scheduler.advance(Millis(600));
  EXPECT_EQ(permissions.snapshotCalls, 5);

  controller.stopPolling();
  scheduler.advance(Millis(6000));
  EXPECT_EQ(permissions.snapshotCalls, 5);
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(PermissionsControllerTest, FailingPortsReadAsUnknown) {
  permissions.current.microphone = PermissionStatus::authorized;
  runTask(controller.refresh());
  permissions.snapshots.failNext(OrvaneException(QStringLiteral("channel closed")));
  reminders.statuses.failNext(OrvaneException(QStringLiteral("no bus")));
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
  EXPECT_TRUE(state.allPermissionsAuthorized());
  EXPECT_EQ(state.systemAudio, PermissionStatus::authorized);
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
  EXPECT_EQ(permissions.requestedKinds, QList<PermissionKind>{PermissionKind::microphone});
  EXPECT_EQ(permissions.snapshotCalls, 1);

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

  runTask(controller.openSettings(PermissionKind::globalKeyObservation));
  EXPECT_EQ(permissions.openedSettings,
            QList<PermissionKind>{PermissionKind::globalKeyObservation});
}

}  // namespace
}  // namespace orvane

/*
 * Checks that a permission request runs the coordinator action for its kind and then refreshes the
 * statuses, with the fake coordinator's call log as the evidence. An action that fails is thrown
 * to the caller and skips the refresh. Starting and stopping live polling is passed on to the
 * coordinator.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_coordinator.h"
#include "ui/kit/state/permission_links.h"

namespace orvane::test {
namespace {

TEST(PermissionLinksTest, EachKindActsThenReadsTheStatusesAgain) {
  struct Case {
    PermissionKind kind;
    QStringList calls;
  };
  const Case cases[] = {
      // The microphone request reads the statuses itself, and once more afterwards.
      {PermissionKind::microphone,
       {"requestMicrophonePermission", "refreshPermissions", "refreshPermissions"}},
      {PermissionKind::inputInjection, {"openAccessibilitySettings", "refreshPermissions"}},
      {PermissionKind::globalKeyObservation, {"openInputMonitoringSettings", "refreshPermissions"}},
      {PermissionKind::systemAudioCapture,
       {"openSystemAudioPermissionSettings", "refreshPermissions"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toWireName(c.kind).toStdString());
    // Fresh fakes for each case keep the log to that case's calls, so the whole list can be
    // compared, order included.
    FakeScheduler scheduler;
    FakeClock clock{scheduler};
    FakeCoordinator coordinator(clock, scheduler);
    PermissionLinks links(coordinator);
    runTask(links.request(c.kind));
    EXPECT_EQ(coordinator.log.calls, c.calls);
  }
}

TEST(PermissionLinksTest, AFailedActionReachesTheCallerWithoutARefresh) {
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator(clock, scheduler);
  PermissionLinks links(coordinator);
  // The failing call is still logged before its error comes out, so the log holds the action but
  // no refreshPermissions.
  coordinator.outcome.failNext(std::runtime_error("settings pane unavailable"));
  EXPECT_THROW(runTask(links.request(PermissionKind::inputInjection)), std::runtime_error);
  EXPECT_EQ(coordinator.log.calls, QStringList{"openAccessibilitySettings"});

  links.startLivePolling();
  links.stopLivePolling();
  // The first entry is the failed action from above, so it is skipped.
  EXPECT_EQ(coordinator.log.calls.mid(1),
            (QStringList{"startLivePermissionPolling", "stopLivePermissionPolling"}));
}

}  // namespace
}  // namespace orvane::test

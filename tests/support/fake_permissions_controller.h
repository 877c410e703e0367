/*
 * Plays the permissions controller with two values: `current`, which state() answers, and `next`,
 * which refresh() moves to. Setting `next` has no effect until a refresh. The requests and
 * settings calls share one outcome and change neither value.
 */
#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/permissions_controller.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Permissions whose next refresh answers `next` (emitting `changed` when it differs).
class FakePermissionsController final : public PermissionsController {
  Q_OBJECT

 public:
  FakePermissionsController(CallLog& log, PermissionsHooks hooks)
      : hooks(std::move(hooks)), log_(log) {}

  PermissionState state() const override { return current; }
  QCoro::Task<PermissionState> refresh() override {
    log_.add(QStringLiteral("permissions.refresh"));
    co_await refreshOutcome.pass();
    // Compared after the wait, so a `next` set while the refresh is pending still counts.
    if (next != current) {
      // Assigned before the signal so that slots calling state() see the new value. Another
      // refresh with the same `next` then emits nothing.
      current = next;
      emit changed();
    }
    co_return PermissionState(current);
  }
  void startPolling() override {
    log_.add(QStringLiteral("permissions.startPolling"));
    // Only a flag: no timer runs, so refreshes happen just when refresh() is called.
    polling = true;
  }
  void stopPolling() override {
    log_.add(QStringLiteral("permissions.stopPolling"));
    polling = false;
  }
  QCoro::Task<PermissionStatus> request() override {
    log_.add(QStringLiteral("permissions.request"));
    co_await actionOutcome.pass();
    // Does not touch `current` or `next`; a test that wants the grant to show in state() must set
    // `next` and refresh.
    co_return requestAnswer;
  }
  QCoro::Task<void> openSettings(PermissionKind kind) override {
    // The kind is part of the log entry, so the log alone tells which settings were opened.
    log_.add(QStringLiteral("permissions.openSettings.") + toWireName(kind));
    co_await actionOutcome.pass();
  }
  QCoro::Task<void> manageNotifications() override {
    log_.add(QStringLiteral("permissions.manageNotifications"));
    co_await actionOutcome.pass();
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("permissions.dispose"));
    co_return;
  }

  PermissionsHooks hooks;
  PermissionState current;
  PermissionState next;
  bool polling = false;
  FakeOutcome refreshOutcome;
  // request, openSettings and manageNotifications.
  FakeOutcome actionOutcome;
  PermissionStatus requestAnswer = PermissionStatus::authorized;

 private:
  CallLog& log_;
};

}  // namespace orvane::test

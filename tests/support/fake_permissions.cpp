/*
 * Answers permission queries from `current` through fallbacks that capture `this`, so `current` is
 * read when the fallback runs, not copied when the call is made.
 */
#include "tests/support/fake_permissions.h"

namespace orvane::test {

QCoro::Task<PermissionSnapshot> FakePermissions::snapshot() {
  ++snapshotCalls;
  co_return co_await snapshots.next([this] { return current; });
}

QCoro::Task<PermissionStatus> FakePermissions::request(PermissionKind kind) {
  requestedKinds.append(kind);
  co_return co_await requests.next([this, kind] { return current[kind]; });
}

QCoro::Task<void> FakePermissions::openSettings(PermissionKind kind) {
  openedSettings.append(kind);
  co_await openSettingsOutcome.pass();
}

}  // namespace orvane::test

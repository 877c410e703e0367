#pragma once

#include <QList>

#include "core/src/ports/permissions.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Permissions whose statuses a test sets in `current` (all unknown at first). snapshot()
// answers `current` and request(kind) the kind's status in it, unless answers are scripted.
class FakePermissions final : public Permissions {
 public:
  QCoro::Task<PermissionSnapshot> snapshot() override;
  QCoro::Task<PermissionStatus> request(PermissionKind kind) override;
  QCoro::Task<void> openSettings(PermissionKind kind) override;

  PermissionSnapshot current;

  FakeAnswers<PermissionSnapshot> snapshots;
  FakeAnswers<PermissionStatus> requests;
  FakeOutcome openSettingsOutcome;

  int snapshotCalls = 0;
  QList<PermissionKind> requestedKinds;
  QList<PermissionKind> openedSettings;
};

}  // namespace orvane::test

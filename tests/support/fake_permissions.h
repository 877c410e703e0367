#pragma once

#include <QList>
#include <functional>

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
  bool reportsChanges() const override { return tellsOfChanges; }
  void setOnChange(std::function<void()> changed) override { onChange = std::move(changed); }
  // The system telling of a change, as the platform's event would.
  void announceChange() const {
    if (onChange)
      onChange();
  }

  PermissionSnapshot current;
  bool tellsOfChanges = false;
  std::function<void()> onChange;

  FakeAnswers<PermissionSnapshot> snapshots;
  FakeAnswers<PermissionStatus> requests;
  FakeOutcome openSettingsOutcome;

  int snapshotCalls = 0;
  QList<PermissionKind> requestedKinds;
  QList<PermissionKind> openedSettings;
};

}  // namespace orvane::test

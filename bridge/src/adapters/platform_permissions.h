#pragma once

#include <QObject>

#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/permissions.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// "authorized" and "denied" as such; any other word, or none, is `unknown`.
PermissionStatus permissionStatusFromWord(const QString& word);
// The four kinds of a "permissionSnapshot" answer (a missing entry is `unknown`), and why the
// microphone is not authorized ("microphoneReason"; a missing or unknown word tells nothing).
PermissionSnapshot permissionSnapshotFromMap(const engine::EncodableMap& map);

// The permissions port over "permissionSnapshot", "requestPermission" and
// "openPermissionSettings". The native side watches what decides the statuses (the sound
// server's devices, the notification server, the opt-in) and sends "permissionsChanged" on each
// change, so the statuses need no polling.
class PlatformPermissions final : public Permissions, public PlatformAdapter {
 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::permissions;

  explicit PlatformPermissions(OrvanePlatform& platform);
  ~PlatformPermissions() override;

  QCoro::Task<PermissionSnapshot> snapshot() override;
  QCoro::Task<PermissionStatus> request(PermissionKind kind) override;
  QCoro::Task<void> openSettings(PermissionKind kind) override;
  bool reportsChanges() const override { return true; }
  void setOnChange(std::function<void()> changed) override { changed_ = std::move(changed); }
  QCoro::Task<void> dispose() override;

 private:
  OrvanePlatform& platform_;
  std::function<void()> changed_;
  QMetaObject::Connection subscription_;
};

}  // namespace orvane

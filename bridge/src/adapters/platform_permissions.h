#pragma once

#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/permissions.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// "authorized" and "denied" as such; any other word, or none, is `unknown`.
PermissionStatus permissionStatusFromWord(const QString& word);
// The four kinds of a "permissionSnapshot" answer; a missing entry is `unknown`.
PermissionSnapshot permissionSnapshotFromMap(const engine::EncodableMap& map);

// The permissions port over "permissionSnapshot", "requestPermission" and
// "openPermissionSettings".
class PlatformPermissions final : public Permissions, public PlatformAdapter {
 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::permissions;

  explicit PlatformPermissions(OrvanePlatform& platform) : platform_(platform) {}

  QCoro::Task<PermissionSnapshot> snapshot() override;
  QCoro::Task<PermissionStatus> request(PermissionKind kind) override;
  QCoro::Task<void> openSettings(PermissionKind kind) override;

 private:
  OrvanePlatform& platform_;
};

}  // namespace orvane

#pragma once

#include <QMetaObject>

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/native_shortcut_table_port.h"
#include "core/src/util/logger.h"

namespace orvane {

// The shortcut table that the native side owns and persists, over the hot-key table methods:
// reads and edits by chord reference, presets, reset, and the native capture's outcomes.
class PlatformNativeShortcutTable final : public NativeShortcutTablePort, public PlatformAdapter {
  Q_OBJECT

 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::nativeShortcutTable;

  explicit PlatformNativeShortcutTable(OrvanePlatform& platform);

  // All seven table methods are declared.
  static bool isSupportedBy(const PlatformCapabilities& capabilities);
  // The native side answers "hotkeyOwnership" with the owner "native"; a failure is logged and
  // counts as no.
  static QCoro::Task<bool> claimsNativeOwnership(OrvanePlatform& platform);

  QCoro::Task<NativeShortcutState> read() override;
  QCoro::Task<NativeSetChordResult> setChordRef(ShortcutIntent intent,
                                                std::optional<QString> ref) override;
  QCoro::Task<NativeShortcutState> resetToDefaults() override;
  QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent intent) override;
  QCoro::Task<void> beginCapture(ShortcutIntent intent) override;
  QCoro::Task<void> endCapture() override;

  QCoro::Task<void> dispose() override;

 private:
  void relay(const PlatformEvent& event);

  OrvanePlatform& platform_;
  QMetaObject::Connection subscription_;
};

}  // namespace orvane

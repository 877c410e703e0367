#pragma once

#include <QMetaObject>

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/hotkey_trigger_filter.h"
#include "core/src/util/logger.h"

namespace orvane {

// The hot-key port over the native side's application-owned table: registers the bindings,
// relays triggers (repeats dropped), health and the key capture, and names keys.
class PlatformHotkeys final : public HotkeyPort, public PlatformAdapter {
  Q_OBJECT

 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::hotkeys;

  explicit PlatformHotkeys(OrvanePlatform& platform);
  ~PlatformHotkeys() override;

  QCoro::Task<QList<HotkeyRegistrationResult>> apply(QList<HotkeyBinding> bindings) override;
  QCoro::Task<void> clear() override;
  QCoro::Task<HotkeyHealth> health() override;
  void startCapture() override;
  QCoro::Task<void> stopCapture() override;
  QCoro::Task<QString> labelForKey(QString key) override;

  bool isCapturing() const { return static_cast<bool>(captureSubscription_); }

  // Ends the capture and stops relaying the native events.
  QCoro::Task<void> dispose() override;

 private:
  void relay(const PlatformEvent& event);
  void endCapture();
  QCoro::Task<void> sendStartCapture();

  OrvanePlatform& platform_;
  HotkeyTriggerFilter filter_;
  const Logger log_{QStringLiteral("orvane.platform.hotkeys")};
  QMetaObject::Connection subscription_;
  QMetaObject::Connection captureSubscription_;
  bool disposed_ = false;
};

}  // namespace orvane

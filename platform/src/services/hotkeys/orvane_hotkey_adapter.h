#pragma once

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "platform/src/app/orvane_host_identity.h"
#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/orvane_hotkey_gate.h"
#include "platform/src/hotkeys/shortcut_monitor.h"
#include "platform/src/os/keyboard_grabs.h"
#include "platform/src/os/session_wake.h"
#include "platform/src/services/hotkeys/legacy_hotkey_service.h"

namespace orvane {
class Clock;
}

namespace orvane::platform {

class InputMonitoringAccess;
class NativePreferences;

// How one "hotkeyApply" request was judged.
struct OrvaneBindingResolution {
  QString intent;
  QString status;
  std::optional<QString> detail;
  std::optional<std::pair<ShortcutIntent, Chord>> binding;  // a registered request only

  bool operator==(const OrvaneBindingResolution&) const = default;
};

// The hot-key table that the application owns: it judges the requested chords under the Linux
// rules, grabs the keyed ones so that their keys never reach the focused window, drives one
// keyboard monitor for the table and for the application's key capture, and reports triggers,
// capture key events and health.
class OrvaneHotkeyAdapter final : public LegacyHotkeyService {
  Q_OBJECT

 public:
  // The grabs may be null (no swallowing); the wake source may be null (no wake handling).
  OrvaneHotkeyAdapter(NativePreferences& preferences, OrvaneHostKind host,
                      const InputMonitoringAccess& access, KeyboardTapFactory makeTap,
                      KeyboardGrabs* grabs, Scheduler& scheduler, const Clock& clock,
                      std::unique_ptr<SessionWake> wake = nullptr);
  ~OrvaneHotkeyAdapter() override;

  QList<engine::EncodableMap> apply(const QList<OrvaneBindingRequest>& requests) override;
  void installEmptyTable() override;
  void syncMonitor() override;
  void emitHealthIfChanged() override;
  engine::EncodableMap health() const override;
  void startCapture() override;
  void stopCapture() override;
  void observeSessionChanges() override;

  // Judges one request against the chords registered earlier in the same call (no grab yet).
  static OrvaneBindingResolution resolve(const OrvaneBindingRequest& request,
                                         const OrvaneHotkeyGate& gate,
                                         const QList<Chord>& registeredEarlier);

  // A wake-up or the watchdog found the keyboard watch broken: build it again.
  void recover();

  const BindingTable& table() const { return table_; }
  bool isCapturing() const { return isCapturing_; }
  bool hasMonitor() const { return monitor_ != nullptr; }

  static constexpr Millis kWatchdogPeriod = ShortcutMonitor::kWatchdogPeriod;

 private:
  OrvaneHotkeyGate gate() const;
  void dropMonitor();
  void beginMonitorCapture();
  void onCaptureOutcome(const ShortcutCaptureOutcome& outcome);

  NativePreferences& preferences_;
  OrvaneHostKind host_;
  const InputMonitoringAccess& access_;
  KeyboardTapFactory makeTap_;
  KeyboardGrabs* grabs_;
  Scheduler& scheduler_;
  const Clock& clock_;
  std::unique_ptr<SessionWake> wake_;
  const Logger log_{QStringLiteral("orvane.platform.hotkeys")};

  BindingTable table_;
  std::unique_ptr<ShortcutMonitor> monitor_;
  bool isCapturing_ = false;
  bool keyboardGrabbed_ = false;
  std::optional<engine::EncodableMap> lastHealth_;
  TaskSlot watchdog_;
  TaskSlot pendingRecovery_;
  TaskSlot pendingSync_;
};

// The capture-event map of the channel: "kind", "modifiers" (wire names in the order
// "control", "alt", "shift", "meta"), "isRepeat" and, when the event has a key, "key" (its
// logical code, or "Unidentified").
engine::EncodableMap captureEventWire(const ShortcutCaptureEvent& event);
// The modifiers named by the wire names "control", "alt", "shift", "meta"; none when any name
// is another (letter case counts).
std::optional<ModifierSet> modifiersFromWire(const QStringList& names);

}  // namespace orvane::platform

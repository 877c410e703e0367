#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/util/logger.h"
#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/orvane_hotkey_gate.h"
#include "platform/src/hotkeys/shortcut_binding_store.h"
#include "platform/src/hotkeys/shortcut_monitoring.h"
#include "platform/src/os/session_wake.h"
#include "platform/src/services/hotkeys/native_shortcut_service.h"

namespace orvane::platform {

class KeyboardLayout;
class NativePreferences;

// The shortcut table owned by the native side: kept in the native preferences through the
// binding store, edited by opaque chord references, watched by one keyboard monitor that it
// installs, re-applies or tears down, with health and its reason published on every change.
// External writes to the stored table or the kill switch take effect while it runs.
class OrvaneNativeShortcutAdapter final : public NativeShortcutService {
  Q_OBJECT

 public:
  using GateCheck = std::function<OrvaneHotkeyGate()>;

  // `layout` (may be null) labels keys in the display tokens; `wake` may be null.
  OrvaneNativeShortcutAdapter(NativePreferences& preferences, bool launchModifierHeld,
                              ShortcutMonitorFactory monitorFactory, GateCheck gate,
                              const KeyboardLayout* layout = nullptr,
                              std::unique_ptr<SessionWake> wake = nullptr);
  ~OrvaneNativeShortcutAdapter() override;

  engine::EncodableMap state() const override;
  engine::EncodableMap health() const override;
  bool inputMonitoringRequired() const override;
  engine::EncodableMap setChordRef(const QString& intent,
                                   const std::optional<QString>& ref) override;
  engine::EncodableList presetOptions(const QString& intent) override;
  engine::EncodableMap resetBindings() override;
  void beginCapture(const QString& intent) override;
  void endCapture(bool emitState) override;

  // The workspace woke: re-check the monitor, rebuild it when it cannot be healed.
  void handleSessionChange();
  const BindingTable& table() const { return table_; }

 private:
  bool killSwitch() const;
  QString healthReason() const;
  bool tapWanted() const;
  void syncMonitor();
  void tearDown();
  void startMonitorCapture();
  bool emitHealthIfChanged();
  void persist();
  void onPreferencesChanged();
  void onCaptureOutcome(const ShortcutCaptureOutcome& outcome);
  void postSync(std::function<void()> after = nullptr);

  QString ref(const Chord& chord) const;
  engine::EncodableList tokens(const Chord& chord) const;
  engine::EncodableMap bindingMap(const ShortcutBinding& binding) const;
  engine::EncodableMap rejected(ShortcutValidationError error) const;
  static QString errorWord(ShortcutValidationErrorKind kind);
  std::optional<QString> storedDocument() const;

  NativePreferences& preferences_;
  const bool launchModifierHeld_;
  ShortcutMonitorFactory monitorFactory_;
  GateCheck gate_;
  const KeyboardLayout* layout_;
  std::unique_ptr<SessionWake> wake_;
  const Logger log_{QStringLiteral("orvane.platform.nativeShortcuts")};

  BindingTable table_;
  BindingTableOrigin origin_ = BindingTableOrigin::seeded;
  std::unique_ptr<ShortcutMonitoring> monitor_;
  std::optional<BindingTable> installedBindings_;
  std::optional<ShortcutIntent> capturingIntent_;
  std::optional<engine::EncodableMap> lastHealth_;
  std::optional<QString> shadowDocument_;
  // References are handed out on first sight and kept for the life of the process.
  mutable int nextChordSerial_ = 1;
  mutable QHash<Chord, QString> refsByChord_;
  mutable QHash<QString, Chord> chordsByRef_;
};

}  // namespace orvane::platform

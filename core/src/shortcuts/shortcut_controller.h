#pragma once

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <optional>

#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/native_shortcut_table_port.h"
#include "core/src/ports/port_enums.h"
#include "core/src/ports/settings_store.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/hotkey_registration_snapshot.h"
#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_capture_event.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_capture_machine.h"
#include "core/src/shortcuts/shortcut_capture_outcome.h"
#include "core/src/shortcuts/shortcut_controller_host.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// What the coordinator hands the shortcut controller. A native table selects the
// native-owned mode for the life of the process.
struct ShortcutControllerSetup {
  SettingsStore& settings;
  HostPlatform platform;
  Scheduler& scheduler;
  const Clock& clock;
  HotkeyPort& hotkeys;
  NativeShortcutTablePort* nativeTable;  // may be null: the application owns the table
  QString appDataDir;
  QProcessEnvironment environment;
  bool modifierHeldAtLaunch;
  ShortcutControllerHost& host;
};

// The one owner of the global shortcuts. Application-owned mode: it keeps the binding table
// (ShortcutBindingStore), validates edits, captures chords from the hot-key port's raw events
// and registers the table through the port. Native-owned mode: the native table owns,
// validates and captures; the controller keeps the native state and addresses chords by
// reference. In both modes presses arrive on the hot-key port and go to the host's dispatch.
// Every change of what it exposes is announced on `changed()`.
class ShortcutController final : public QObject {
  Q_OBJECT

 public:
  static constexpr Millis kCaptureTimeout{15000};
  static constexpr std::chrono::microseconds kHealthProbeSpacing{2'000'000};
  static constexpr Millis kLoadToastDuration{8000};
  static constexpr Millis kCaptureBlockedToastDuration{6000};

  explicit ShortcutController(ShortcutControllerSetup setup, QObject* parent = nullptr);

  // Reads the table once, at start, before apply(); announces an unusual origin by toast.
  QCoro::Task<void> load();
  // (Re)registers the shortcuts, or clears them when they are off or nothing is bound. A port
  // failure becomes a blocked registration and a warning, never an exception.
  QCoro::Task<void> apply();
  // While recording: at most every 2 s, checks the registration; answers whether a problem
  // was found (the application-owned mode then re-registers).
  QCoro::Task<bool> probeHealthIfDue();
  // At shutdown: ends a capture and unregisters everything.
  QCoro::Task<void> clearRegistrations();
  // Once, after shutdown: ends a capture, drops every subscription; nothing is announced after.
  void dispose();

  // Records a chord for the intent by key presses; false when the shortcuts are off for this
  // run (a toast says so). The capture ends by an outcome, after 15 s, or when cancelled.
  QCoro::Task<bool> beginCapture(ShortcutIntent intent);
  QCoro::Task<void> cancelCapture();
  void clearCaptureFailure();
  // Application-owned mode: binds (or with nothing unbinds) the intent; a refused chord is
  // answered and kept as captureFailure().
  QCoro::Task<std::optional<ShortcutValidationFailure>> setChord(std::optional<StoredChord> chord,
                                                                 ShortcutIntent intent);
  // Native-owned mode: binds a chord reference (nothing unbinds); a refusal is answered and
  // kept as nativeError().
  QCoro::Task<std::optional<NativeShortcutError>> setChordRef(ShortcutIntent intent,
                                                              std::optional<QString> ref);
  QCoro::Task<void> resetToDefaults();
  // The native table's ready-made chords for the intent; none in the application-owned mode.
  QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent intent);

  bool isNativeOwned() const { return nativeTable_ != nullptr; }
  HostPlatform platform() const { return platform_; }
  const BindingTable& bindings() const { return bindings_; }
  const NativeShortcutState& nativeState() const { return nativeState_; }
  const HotkeyRegistrationSnapshot& registration() const { return registration_; }
  HotkeyRuntimeState runtimeState() const { return registration_.state; }

  ShortcutBindingOrigin origin() const;
  bool hasAnyBinding() const;
  bool killSwitchEnabled() const;
  bool tapDisabledThisRun() const;
  bool inputMonitoringRequired() const;

  std::optional<ShortcutIntent> capturingIntent() const { return capturingIntent_; }
  const std::optional<ShortcutValidationFailure>& captureFailure() const { return captureFailure_; }
  std::optional<NativeShortcutError> nativeError() const { return nativeError_; }
  const QList<KeyCapToken>& nativeErrorTokens() const { return nativeErrorTokens_; }
  std::optional<ShortcutIntent> captureFailureIntent() const { return captureFailureIntent_; }

 signals:
  void changed();

 private:
  // Registration and health.
  void finalizeLoad();
  QCoro::Task<void> applyOwnedRegistration();
  QCoro::Task<void> clearOwnedRegistration();
  void attachRuntime();
  void detachRuntime();
  void attachNativeRuntime();
  void refreshNativeRegistration();
  QCoro::Task<bool> probeNativeHealth();
  bool isHealthProbeDue() const;
  void onHealthReport(const HotkeyHealth& health);
  void repairBrokenGrabIfDue();
  void presentToast(ShortcutToastKind kind, Millis duration);
  void publish();

  // Capture and editing.
  QCoro::Task<bool> beginNativeCapture(ShortcutIntent intent);
  void onCaptureEvent(ShortcutIntent intent, int generation, const HotkeyCaptureEvent& event);
  QCoro::Task<void> finishCapture(ShortcutIntent intent, int generation,
                                  ShortcutCaptureOutcome outcome);
  QCoro::Task<void> finishNativeCapture(NativeCaptureEvent event,
                                        std::optional<int> timeoutGeneration);
  QCoro::Task<void> teardownCapture();
  void dropCaptureState();
  void clearNativeFailure();

  SettingsStore& settings_;
  const HostPlatform platform_;
  Scheduler& scheduler_;
  const Clock& clock_;
  HotkeyPort& hotkeys_;
  NativeShortcutTablePort* const nativeTable_;
  ShortcutControllerHost& host_;
  const Logger logger_{QStringLiteral("orvane.orchestration")};

  const bool killSwitchEnabled_;
  const bool tapDisabledThisRun_;

  BindingTable bindings_;
  ShortcutBindingOrigin origin_ = ShortcutBindingOrigin::seeded;
  HotkeyRegistrationSnapshot registration_;
  // Raised by every registration and clearing: an answer of an older one is dropped.
  quint64 registrationGeneration_ = 0;
  NativeShortcutState nativeState_;

  std::optional<std::chrono::microseconds> lastHealthProbe_;
  std::optional<HotkeyHealth> lastHealthReport_;
  TaskSlot healthRepair_;

  QMetaObject::Connection triggerConnection_;
  QMetaObject::Connection healthConnection_;
  QMetaObject::Connection nativeChangesConnection_;
  QMetaObject::Connection nativeCaptureConnection_;

  std::optional<ShortcutIntent> capturingIntent_;
  std::optional<ShortcutCaptureMachine> captureMachine_;
  QMetaObject::Connection captureEventConnection_;
  QMetaObject::Connection captureFailedConnection_;
  TaskSlot captureTimer_;
  int captureGeneration_ = 0;
  // Raised by every beginCapture: a begin that waited for an older capture to end gives way
  // to a later one.
  quint64 captureRequests_ = 0;
  std::optional<ShortcutValidationFailure> captureFailure_;
  std::optional<NativeShortcutError> nativeError_;
  QList<KeyCapToken> nativeErrorTokens_;
  std::optional<ShortcutIntent> captureFailureIntent_;

  bool disposed_ = false;
};

}  // namespace orvane

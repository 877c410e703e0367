#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <optional>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"
#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// The global shortcuts: the binding table, its registration with the hot-key service, chord
// capture and health. A trigger reaches the coordinator through the dispatch hook it was built
// with.
class CoordinatorShortcutController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~CoordinatorShortcutController() override = default;

  virtual Shared<BindingTable> bindings() const = 0;
  virtual bool hasNativeTable() const = 0;
  virtual NativeShortcutState nativeState() const = 0;
  virtual std::optional<NativeShortcutError> nativeError() const = 0;
  virtual QList<KeyCapToken> nativeErrorTokens() const = 0;
  virtual Shared<HotkeyRegistrationSnapshot> registration() const = 0;
  // The registration's state; none before the first registration.
  virtual std::optional<HotkeyRuntimeState> runtimeState() const = 0;
  virtual std::optional<ShortcutIntent> capturingIntent() const = 0;
  virtual Shared<ShortcutValidationFailure> captureFailure() const = 0;
  virtual std::optional<ShortcutIntent> captureFailureIntent() const = 0;
  // The current shortcuts need the input-monitoring permission.
  virtual bool inputMonitoringRequired() const = 0;

  // Loads the binding table.
  virtual QCoro::Task<void> load() = 0;
  // Registers the bindings; a failing port call leaves the registration blocked.
  virtual QCoro::Task<void> applyRegistration() = 0;
  virtual QCoro::Task<void> clearRegistrations() = 0;
  // Editing: chord capture, binding a chord (application-owned table) or a chord reference
  // (native table), the defaults, and the native table's ready-made chords.
  virtual QCoro::Task<bool> beginCapture(ShortcutIntent intent) = 0;
  virtual QCoro::Task<void> cancelCapture() = 0;
  virtual void clearCaptureFailure() = 0;
  virtual QCoro::Task<std::optional<ShortcutValidationFailure>> setChord(
      std::optional<StoredChord> chord, ShortcutIntent intent) = 0;
  virtual QCoro::Task<std::optional<NativeShortcutError>> setChordRef(
      ShortcutIntent intent, std::optional<QString> ref) = 0;
  virtual QCoro::Task<void> resetToDefaults() = 0;
  virtual QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent intent) = 0;
  // "off" when unbound, else the chord's name and its trigger mode, for diagnostics.
  virtual QString shortcutLabel(ShortcutIntent intent) const = 0;

  // Probes the hot-key health when a probe is due (at most every 2 s).
  virtual void probeHealthIfDue() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane

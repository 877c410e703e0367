/*
 * Owns the concrete ShortcutController and answers the coordinator's interface from it. Reads take
 * two paths: the binding table, the registration and the capture failure come from handles cached
 * by refresh(), while the native state, the errors and the capture intent are asked of the
 * controller on each call. Commands go straight to the controller, whose change signal brings the
 * cached handles up to date.
 */
#pragma once

#include <memory>

#include "core/src/orchestration/shortcut_controller.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/hotkey_registration_snapshot.h"
#include "core/src/shortcuts/shortcut_controller.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"

namespace orvane {

// The coordinator's view of the real ShortcutController: forwards every call and republishes
// the controller's values as shared handles, renewed only when the controller announces a
// change (so an unchanged table keeps its handle and the state compares equal).
class ShortcutControllerAdapter final : public CoordinatorShortcutController {
  Q_OBJECT

 public:
  explicit ShortcutControllerAdapter(ShortcutControllerSetup setup, QObject* parent = nullptr);

  // The reference is valid as long as this adapter lives. Changes made through it still reach the
  // cached handles, by way of the controller's signal.
  ShortcutController& controller() { return *controller_; }

  // Copies a pointer, not the table, so it is cheap to call for every published state.
  Shared<BindingTable> bindings() const override { return bindings_; }
  bool hasNativeTable() const override { return controller_->isNativeOwned(); }
  NativeShortcutState nativeState() const override { return controller_->nativeState(); }
  std::optional<NativeShortcutError> nativeError() const override {
    return controller_->nativeError();
  }
  QList<KeyCapToken> nativeErrorTokens() const override { return controller_->nativeErrorTokens(); }
  Shared<HotkeyRegistrationSnapshot> registration() const override { return registration_; }
  // None until the first applyRegistration() has finished, then whatever the controller reports.
  std::optional<HotkeyRuntimeState> runtimeState() const override;
  std::optional<ShortcutIntent> capturingIntent() const override {
    return controller_->capturingIntent();
  }
  Shared<ShortcutValidationFailure> captureFailure() const override { return captureFailure_; }
  std::optional<ShortcutIntent> captureFailureIntent() const override {
    return controller_->captureFailureIntent();
  }
  bool inputMonitoringRequired() const override { return controller_->inputMonitoringRequired(); }

  QCoro::Task<bool> beginCapture(ShortcutIntent intent) override;
  QCoro::Task<void> cancelCapture() override;
  void clearCaptureFailure() override { controller_->clearCaptureFailure(); }
  QCoro::Task<std::optional<ShortcutValidationFailure>> setChord(std::optional<StoredChord> chord,
                                                                 ShortcutIntent intent) override;
  QCoro::Task<std::optional<NativeShortcutError>> setChordRef(ShortcutIntent intent,
                                                              std::optional<QString> ref) override;
  QCoro::Task<void> resetToDefaults() override;
  QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent intent) override;
  QString shortcutLabel(ShortcutIntent intent) const override;

  QCoro::Task<void> load() override;
  QCoro::Task<void> applyRegistration() override;
  QCoro::Task<void> clearRegistrations() override;
  void probeHealthIfDue() override;
  QCoro::Task<void> dispose() override;

 private:
  // Replaces a handle only when the value behind it differs, and unsets the failure handle when
  // the controller has no failure.
  void refresh();

  std::unique_ptr<ShortcutController> controller_;
  Shared<BindingTable> bindings_;
  Shared<HotkeyRegistrationSnapshot> registration_;
  // Unset means no failure; the two handles above are set from construction on.
  Shared<ShortcutValidationFailure> captureFailure_;
  // Goes from false to true once and stays there: clearing the registrations does not reset it.
  bool registered_ = false;
};

}  // namespace orvane

/*
 * Stands in for the shortcut controller with getters that return public fields and operations that
 * mostly just write their name to a shared CallLog. Setting a field announces nothing: the test
 * calls emitChanged() when listeners should look again. load(), applyRegistration() and
 * clearRegistrations() each wait on an outcome of their own after logging, while the capture and
 * chord calls finish without waiting. Presses go the other way, from trigger() into the hooks
 * received at construction.
 */
#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/shortcut_controller.h"
#include "core/src/shortcuts/binding_table.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "tests/support/opaque_values.h"

namespace orvane::test {

// Shortcuts whose published values the test sets; trigger() presses a shortcut through the
// dispatch hook the coordinator gave it.
class FakeShortcutController final : public CoordinatorShortcutController {
  Q_OBJECT

 public:
  // The hooks are owned, but the log is held by reference and must outlive this object.
  FakeShortcutController(CallLog& log, ShortcutHooks hooks) : hooks(std::move(hooks)), log_(log) {}

  Shared<BindingTable> bindings() const override { return bindingsValue; }
  bool hasNativeTable() const override { return nativeTable; }
  NativeShortcutState nativeState() const override { return nativeStateValue; }
  std::optional<NativeShortcutError> nativeError() const override { return nativeErrorValue; }
  QList<KeyCapToken> nativeErrorTokens() const override { return nativeErrorTokensValue; }
  Shared<HotkeyRegistrationSnapshot> registration() const override { return registrationValue; }
  std::optional<HotkeyRuntimeState> runtimeState() const override { return runtimeStateValue; }
  std::optional<ShortcutIntent> capturingIntent() const override { return capturing; }
  Shared<ShortcutValidationFailure> captureFailure() const override { return failure; }
  std::optional<ShortcutIntent> captureFailureIntent() const override { return failureIntent; }
  bool inputMonitoringRequired() const override { return needsInputMonitoring; }

  // Answers true without touching `capturing`, so capturingIntent() reports a capture only if the
  // test sets that field.
  QCoro::Task<bool> beginCapture(ShortcutIntent) override {
    log_.add(QStringLiteral("shortcuts.beginCapture"));
    co_return true;
  }
  QCoro::Task<void> cancelCapture() override {
    log_.add(QStringLiteral("shortcuts.cancelCapture"));
    co_return;
  }
  // `failure` and `failureIntent` keep their values until the test clears them.
  void clearCaptureFailure() override { log_.add(QStringLiteral("shortcuts.clearCaptureFailure")); }
  QCoro::Task<std::optional<ShortcutValidationFailure>> setChord(std::optional<StoredChord> chord,
                                                                 ShortcutIntent) override {
    log_.add(QStringLiteral("shortcuts.setChord"));
    // Stored even when setChordAnswer holds a failure, so this is the last chord asked for, not
    // the last one accepted. bindingsValue does not change either.
    lastChord = std::move(chord);
    // The answer is copied, so it applies to each later call until the test resets it.
    co_return std::optional<ShortcutValidationFailure>(setChordAnswer);
  }
  // The intent is not recorded, so a test can check the ref that was passed but not the shortcut
  // it was for.
  QCoro::Task<std::optional<NativeShortcutError>> setChordRef(ShortcutIntent,
                                                              std::optional<QString> ref) override {
    log_.add(QStringLiteral("shortcuts.setChordRef"));
    lastRef = std::move(ref);
    co_return std::optional<NativeShortcutError>(setChordRefAnswer);
  }
  QCoro::Task<void> resetToDefaults() override {
    log_.add(QStringLiteral("shortcuts.resetToDefaults"));
    co_return;
  }
  QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent) override {
    log_.add(QStringLiteral("shortcuts.presetOptions"));
    co_return QList<NativePresetOption>();
  }
  // The label is the same for every intent, whatever bindingsValue holds.
  QString shortcutLabel(ShortcutIntent) const override { return QStringLiteral("off"); }
  // What setChord / setChordRef answer.
  std::optional<ShortcutValidationFailure> setChordAnswer;
  std::optional<NativeShortcutError> setChordRefAnswer;
  // What the last setChord / setChordRef was given (none unbinds).
  std::optional<StoredChord> lastChord;
  std::optional<QString> lastRef;

  QCoro::Task<void> load() override {
    // Logged before the wait, so the log shows the order in which calls began, even while one of
    // them is held.
    log_.add(QStringLiteral("shortcuts.load"));
    co_await loadOutcome.pass();
  }
  QCoro::Task<void> applyRegistration() override {
    log_.add(QStringLiteral("shortcuts.applyRegistration"));
    co_await applyOutcome.pass();
  }
  QCoro::Task<void> clearRegistrations() override {
    log_.add(QStringLiteral("shortcuts.clearRegistrations"));
    co_await clearOutcome.pass();
  }
  // Counted rather than logged, so probes add no entries to a call sequence that a test compares.
  void probeHealthIfDue() override { ++healthProbes; }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("shortcuts.dispose"));
    co_return;
  }

  // Goes straight to the hook without looking at the bindings, so an unbound shortcut can be
  // pressed as well.
  void trigger(ShortcutIntent intent) { hooks.dispatchIntent(intent); }
  void emitChanged() { emit changed(); }

  ShortcutHooks hooks;
  // A real (empty) table: the coordinator asks it whether anything is bound.
  Shared<BindingTable> bindingsValue = Shared<BindingTable>::of(BindingTable{});
  bool nativeTable = false;
  NativeShortcutState nativeStateValue;
  std::optional<NativeShortcutError> nativeErrorValue;
  QList<KeyCapToken> nativeErrorTokensValue;
  // Usable only by identity. Assigning another opaqueShared() models a changed registration, since
  // each one has a new identity.
  Shared<HotkeyRegistrationSnapshot> registrationValue = opaqueShared<HotkeyRegistrationSnapshot>();
  std::optional<HotkeyRuntimeState> runtimeStateValue;
  std::optional<ShortcutIntent> capturing;
  Shared<ShortcutValidationFailure> failure;
  std::optional<ShortcutIntent> failureIntent;
  bool needsInputMonitoring = false;
  int healthProbes = 0;
  FakeOutcome loadOutcome;
  FakeOutcome applyOutcome;
  FakeOutcome clearOutcome;

 private:
  CallLog& log_;
};

}  // namespace orvane::test

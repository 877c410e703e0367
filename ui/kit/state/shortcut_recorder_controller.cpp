/*
 * Builds the voice-input shortcut row from the held coordinator state and forwards capture and
 * binding requests to the coordinator. The row is computed afresh on each call and the state here
 * is not updated by a request, so its outcome shows in a row made from a later state.
 */
#include "ui/kit/state/shortcut_recorder_controller.h"

#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/state/key_caps.h"

namespace orvane {

bool ShortcutRowState::isBound() const {
  // A native binding decides alone: when it is present without a ref the row is unbound, even if
  // `binding` holds a chord. capsFor gives it the same precedence.
  if (nativeBinding)
    return nativeBinding->ref.has_value();
  return binding.chord.has_value();
}

QStringList ShortcutRowState::capsFor(const AppL10n& l10n) const {
  if (nativeBinding)
    return renderKeyCapTokens(nativeBinding->displayTokens, l10n);
  return displayKeys;
}

ShortcutRowState ShortcutRecorderController::rowFor() const {
  const OrvaneCoordinatorState& s = *state_;
  constexpr ShortcutIntent intent = ShortcutIntent::voiceInput;
  ShortcutRowState row;
  if (s.shortcutBindings.isSet())
    row.binding = s.shortcutBindings.get()[intent];
  if (s.nativeShortcutOwned)
    row.nativeBinding = s.nativeShortcutState[intent];
  // The state keeps one failure together with the intent it belongs to. Without this test a
  // failure of another shortcut would appear on the voice-input row.
  if (s.shortcutCaptureFailureIntent == intent) {
    row.nativeError = s.nativeShortcutError;
    row.nativeErrorTokens = s.nativeShortcutErrorTokens;
    if (s.shortcutCaptureFailure.isSet())
      row.captureFailure = s.shortcutCaptureFailure.get();
  }
  row.capturing = s.capturingShortcutIntent == intent;
  // Filled even when a native binding exists; capsFor then ignores these keys.
  if (row.binding.chord)
    row.displayKeys = row.binding.chord->displayKeys(platform_, labeler_);
  return row;
}

QCoro::Task<void> ShortcutRecorderController::beginCapture() {
  return coordinator_.beginShortcutCapture(ShortcutIntent::voiceInput);
}

QCoro::Task<void> ShortcutRecorderController::cancelCapture() {
  return coordinator_.cancelShortcutCapture();
}

QCoro::Task<std::optional<ShortcutValidationFailure>> ShortcutRecorderController::setChord(
    StoredChord chord) {
  return coordinator_.setShortcutChord(std::move(chord), ShortcutIntent::voiceInput);
}

QCoro::Task<std::optional<NativeShortcutError>> ShortcutRecorderController::setChordRef(
    QString ref) {
  return coordinator_.setShortcutChordRef(std::move(ref), ShortcutIntent::voiceInput);
}

QCoro::Task<QList<NativePresetOption>> ShortcutRecorderController::presetOptions() {
  return coordinator_.shortcutPresetOptions(ShortcutIntent::voiceInput);
}

}  // namespace orvane

/*
 * Carries the shortcut edits of the settings screen to the shortcut controller held by the
 * coordinator context. Queries and capture calls are plain forwards, while an edit runs in three
 * steps: change the binding, refresh the permissions, publish the state. The edit's own failure is
 * kept aside meanwhile and handed back at the end.
 */
#include "core/src/orchestration/shortcut_operations.h"

#include "core/src/orchestration/shortcut_controller.h"

namespace orvane {

bool ShortcutOperations::isNativeShortcutOwned() const {
  return c_.shortcuts->hasNativeTable();
}

QCoro::Task<QList<NativePresetOption>> ShortcutOperations::shortcutPresetOptions(
    ShortcutIntent intent) {
  co_return co_await c_.shortcuts->presetOptions(intent);
}

QString ShortcutOperations::shortcutLabel(ShortcutIntent intent) const {
  return c_.shortcuts->shortcutLabel(intent);
}

// Capture changes reach the state through the controller's change stream, which the
// coordinator publishes; publishing here as well would emit every capture state twice.
QCoro::Task<void> ShortcutOperations::beginShortcutCapture(ShortcutIntent intent) {
  // The bool answer is dropped here, so callers follow the capture through the published state.
  co_await c_.shortcuts->beginCapture(intent);
}

QCoro::Task<void> ShortcutOperations::cancelShortcutCapture() {
  co_await c_.shortcuts->cancelCapture();
}

void ShortcutOperations::clearShortcutCaptureFailure() {
  c_.shortcuts->clearCaptureFailure();
}

QCoro::Task<std::optional<ShortcutValidationFailure>> ShortcutOperations::setShortcutChord(
    std::optional<StoredChord> chord, ShortcutIntent intent) {
  // Held over the refresh and returned last; a rejected chord is refreshed and published just like
  // an accepted one.
  std::optional<ShortcutValidationFailure> failure =
      co_await c_.shortcuts->setChord(std::move(chord), intent);
  // Comes after the edit and before publish(), so that the published state is built after the
  // permissions were read for the new binding.
  co_await host_.refreshPermissions();
  c_.publish();
  co_return failure;
}

QCoro::Task<std::optional<NativeShortcutError>> ShortcutOperations::setShortcutChordRef(
    std::optional<QString> ref, ShortcutIntent intent) {
  std::optional<NativeShortcutError> error =
      co_await c_.shortcuts->setChordRef(intent, std::move(ref));
  co_await host_.refreshPermissions();
  c_.publish();
  co_return error;
}

QCoro::Task<void> ShortcutOperations::resetShortcutsToDefaults() {
  co_await c_.shortcuts->resetToDefaults();
  co_await host_.refreshPermissions();
  c_.publish();
}

}  // namespace orvane

/*
 * Turns the shortcut controller's requests into calls on the coordinator's hooks. A toast request
 * is first mapped to an item of the toast catalog; an intent passes through unchanged. With its
 * hook unset, a toast or intent is dropped.
 */
#include "ui/runtime/coordinator_shortcut_host.h"

#include "core/src/orchestration/orvane_toasts.h"

namespace orvane {

ToastItem shortcutToastItem(const ShortcutToast& toast) {
  switch (toast.kind) {
    case ShortcutToastKind::shortcutsOffForThisLaunch:
      return OrvaneToasts::shortcutsOffForThisLaunch(toast.killSwitchEnabled, toast.platform);
    case ShortcutToastKind::captureBlockedByEscapeHatch:
      return OrvaneToasts::captureBlockedByEscapeHatch(toast.killSwitchEnabled, toast.platform);
    case ShortcutToastKind::shortcutsRecoveredFromCorruption:
      return OrvaneToasts::shortcutsRecoveredFromCorruption();
    case ShortcutToastKind::shortcutsPartiallyUnavailable:
      return OrvaneToasts::shortcutsPartiallyUnavailable();
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn about a kind without a case.
  return OrvaneToasts::shortcutsPartiallyUnavailable();
}

void CoordinatorShortcutHost::presentShortcutToast(const ShortcutToast& toast,
                                                   Millis autoDismissAfter) {
  if (hooks_.presentToast)
    hooks_.presentToast(shortcutToastItem(toast), autoDismissAfter);
}

void CoordinatorShortcutHost::dispatchShortcutIntent(ShortcutIntent intent) {
  if (hooks_.dispatchIntent)
    hooks_.dispatchIntent(intent);
}

bool CoordinatorShortcutHost::isShuttingDown() const {
  // Without a hook the answer is false.
  return hooks_.isShuttingDown && hooks_.isShuttingDown();
}

}  // namespace orvane

/*
 * Resets the shortcut-capture error fields as one group and derives the status-bar symbol and a
 * short text form from the state.
 */
#include "core/src/orchestration/orvane_coordinator_state.h"

namespace orvane {

void OrvaneCoordinatorState::clearShortcutCaptureFailure() {
  shortcutCaptureFailure = {};
  shortcutCaptureFailureIntent.reset();
  nativeShortcutError.reset();
  nativeShortcutErrorTokens.clear();
}

QString OrvaneCoordinatorState::menuBarIconName() const {
  // Qualified because this member hides the free function of the same name inside the class.
  return orvane::menuBarIconName(recorderState);
}

QString OrvaneCoordinatorState::toString() const {
  return QStringLiteral("OrvaneCoordinatorState(") + orvane::toString(recorderState) +
         QStringLiteral(", ") + orvane::toString(overlayState) + QStringLiteral(", ") +
         QString::number(history.size()) + QStringLiteral(" records)");
}

}  // namespace orvane

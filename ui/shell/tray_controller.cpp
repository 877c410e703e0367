/*
 * Passes the coordinator state on to the tray host in three awaited steps: glyph, tooltip, menu.
 * Rebuilds are put off by a timer, and disposing cancels that timer before the host goes.
 */
#include "ui/shell/tray_controller.h"

#include "ui/kit/state/tray_host.h"

namespace orvane {

QList<TrayMenuEntry> TrayController::buildMenu(const OrvaneCoordinatorState& state,
                                               const TrayMenuCopy& copy, bool updaterCanCheck,
                                               bool updaterConfigured,
                                               bool recordingAllowed) const {
  return buildTrayMenu(state, copy, updaterCanCheck, updaterConfigured, recordingAllowed, actions_);
}

// The arguments are taken by value so that they live in the coroutine through its waits.
QCoro::Task<void> TrayController::update(CoordinatorStatePtr state, TrayMenuCopy copy,
                                         bool updaterCanCheck, bool updaterConfigured,
                                         bool recordingAllowed) {
  // The quit destroys the controller after disposing it, possibly while an update waits for
  // the host: the update then stops there.
  const std::weak_ptr<const bool> alive = alive_;
  const QString glyph = state->menuBarIconName();
  if (glyph != lastGlyph_) {
    // Stored before the wait, so an overlapping update with the same glyph does not send it again.
    lastGlyph_ = glyph;
    auto sending =
        host_.setGlyph(glyph, std::holds_alternative<RecorderRecording>(state->recorderState));
    co_await sending;
    // The weak pointer is local to the coroutine, so this test touches no member of a controller
    // that may be gone.
    if (alive.expired())
      co_return;
  }
  auto tooltip = host_.setTooltip(QString::fromLatin1(kTooltip));
  co_await tooltip;
  if (alive.expired())
    co_return;
  auto menu =
      host_.setMenu(buildMenu(*state, copy, updaterCanCheck, updaterConfigured, recordingAllowed));
  co_await menu;
}

void TrayController::scheduleRebuild(std::function<void()> rebuild) {
  // A fired timer is spent; the slot keeps it until the next arm.
  rebuild_.arm(scheduler_.after(kRebuildDebounce, [this, rebuild = std::move(rebuild)] {
    invalidateGlyph();
    if (rebuild)
      rebuild();
  }));
}

QCoro::Task<void> TrayController::setAppearance(bool dark) {
  auto sending = host_.setAppearance(dark);
  co_await sending;
}

QCoro::Task<void> TrayController::dispose() {
  // Comes first, as the timer's callback uses the controller and must not fire while the host is
  // being destroyed.
  rebuild_.cancel();
  auto destroying = host_.destroy();
  co_await destroying;
}

}  // namespace orvane

#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/shortcuts/shortcut_controller_host.h"

namespace orvane {

// The toast of the standard catalog that a shortcut toast request names.
ToastItem shortcutToastItem(const ShortcutToast& toast);

// The shortcut controller's owner, as the coordinator hands it over: presses go to the
// coordinator's dispatch, toasts to its toast centre, and the shutdown flag is the
// coordinator's.
class CoordinatorShortcutHost final : public ShortcutControllerHost {
 public:
  explicit CoordinatorShortcutHost(ShortcutHooks hooks) : hooks_(std::move(hooks)) {}

  void presentShortcutToast(const ShortcutToast& toast, Millis autoDismissAfter) override;
  void dispatchShortcutIntent(ShortcutIntent intent) override;
  bool isShuttingDown() const override;

 private:
  ShortcutHooks hooks_;
};

}  // namespace orvane

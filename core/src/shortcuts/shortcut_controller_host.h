#pragma once

#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/shortcut_toast.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// What the shortcut controller needs of its owner, the coordinator.
class ShortcutControllerHost {
 public:
  virtual ~ShortcutControllerHost() = default;

  // Present the catalog toast `toast.kind`, dismissing itself after `autoDismissAfter`.
  virtual void presentShortcutToast(const ShortcutToast& toast, Millis autoDismissAfter) = 0;
  // A press of the intent's global shortcut; called after the port's event has been handled.
  virtual void dispatchShortcutIntent(ShortcutIntent intent) = 0;
  virtual bool isShuttingDown() const = 0;
};

}  // namespace orvane

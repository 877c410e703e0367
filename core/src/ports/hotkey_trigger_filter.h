#pragma once

#include <QtGlobal>
#include <chrono>
#include <map>

#include "core/src/shortcuts/hotkey_trigger.h"
#include "core/src/util/logger.h"

namespace orvane {

// Drops repeated shortcut triggers: a trigger whose timestamp lies 0 to 149 ms after the last
// delivered trigger of the same intent. The window counts from the last delivered trigger,
// intents are independent, and timestamps of 0 or less are never dropped.
class HotkeyTriggerFilter {
 public:
  static constexpr std::chrono::milliseconds kWindow{150};

  explicit HotkeyTriggerFilter(Logger logger = Logger("orvane.platform.hotkeys"))
      : logger_(std::move(logger)) {}

  // Whether to deliver the trigger; a delivered trigger becomes its intent's last one.
  bool accept(const HotkeyTrigger& trigger);
  // Forgets every last trigger (after registering or clearing the shortcuts).
  void reset() { lastDelivered_.clear(); }

 private:
  Logger logger_;
  std::map<ShortcutIntent, qint64> lastDelivered_;
};

}  // namespace orvane

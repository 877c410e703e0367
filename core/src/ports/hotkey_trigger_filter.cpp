/*
 * Compares each trigger with its intent's last delivered timestamp and records only those it lets
 * through.
 */
#include "core/src/ports/hotkey_trigger_filter.h"

namespace orvane {

bool HotkeyTriggerFilter::accept(const HotkeyTrigger& trigger) {
  const auto last = lastDelivered_.find(trigger.intent);
  if (trigger.timestamp > 0 && last != lastDelivered_.end() && last->second > 0) {
    const qint64 sinceLast = trigger.timestamp - last->second;
    // After a delivery at 1000, 1100 is dropped and 1150 passes; a negative gap also passes.
    if (sinceLast >= 0 && sinceLast < kWindow.count()) {
      logger_.fine(QStringLiteral("dropped repeated %1 trigger at %2ms")
                       .arg(toWireName(trigger.intent), QString::number(trigger.timestamp)));
      return false;
    }
  }
  lastDelivered_[trigger.intent] = trigger.timestamp;
  return true;
}

}  // namespace orvane

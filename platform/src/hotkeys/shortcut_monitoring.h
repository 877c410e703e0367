#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/shortcut_capture.h"

namespace orvane::platform {

// A keyboard monitor as its owners drive it; ShortcutMonitor is the one implementation, tests
// give a fake.
class ShortcutMonitoring {
 public:
  using TriggerCallback = std::function<void(ShortcutIntent intent, std::int64_t timestampMs)>;
  using CaptureOutcomeCallback = std::function<void(const ShortcutCaptureOutcome& outcome)>;
  using CaptureEventCallback = std::function<void(const ShortcutCaptureEvent& event)>;

  virtual ~ShortcutMonitoring() = default;
  virtual bool isRunning() const = 0;
  virtual void apply(const BindingTable& table) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool ensureHealthy() = 0;
  virtual void beginCapture(CaptureOutcomeCallback onOutcome, CaptureEventCallback onEvent) = 0;
  virtual void endCapture() = 0;
};

// Builds a monitor for a table and a trigger callback.
using ShortcutMonitorFactory = std::function<std::unique_ptr<ShortcutMonitoring>(
    const BindingTable& table, ShortcutMonitoring::TriggerCallback onTrigger)>;

}  // namespace orvane::platform

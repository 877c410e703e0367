#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/shortcut_capture.h"
#include "platform/src/hotkeys/shortcut_monitoring.h"
#include "platform/src/os/keyboard_tap.h"

namespace orvane {
class Clock;
}

namespace orvane::platform {

// The global keyboard watcher: sees every key and modifier change of the session through a
// keyboard tap, recognises the chords of its binding table and reports each recognised
// gesture once. Per event it decides whether the event is swallowed or passed on unchanged.
//
// Three families of chords, each with its own mechanism:
// - the Fn family (Fn alone, Fn with Space, Fn with Shift), driven by the Fn key's flag
//   changes with short roll-over windows;
// - keyed chords, fired on the key's first key-down;
// - modifier-only chords (one sided modifier key, or a set of plain modifiers), fired when all
//   modifiers are released again with nothing else in between (a clean release).
// A binding's trigger mode plays no part: hold fires exactly like toggle.
//
// Runs on the main thread; every delay goes through the scheduler, uptime through the clock's
// monotonic time (which does not count suspend). The trigger callback must not destroy the
// monitor.
class ShortcutMonitor final : public KeyboardTapClient, public ShortcutMonitoring {
 public:
  // The intent and the monotonic time of the trigger in milliseconds.
  using ShortcutMonitoring::CaptureEventCallback;
  using ShortcutMonitoring::CaptureOutcomeCallback;
  using ShortcutMonitoring::TriggerCallback;

  static constexpr Millis kWarmUp{250};       // after installation nothing fires
  static constexpr Millis kFnAloneDelay{80};  // Fn release to Fn alone; the roll-over window
  static constexpr Millis kMissedFnUp{180};   // a second Fn-down this late means a lost Fn-up
  static constexpr Millis kWatchdogPeriod{2000};

  // Applies the table; installs nothing yet.
  ShortcutMonitor(const BindingTable& table, TriggerCallback onTrigger, KeyboardTapFactory makeTap,
                  Scheduler& scheduler, const Clock& clock);
  ~ShortcutMonitor() override;
  ShortcutMonitor(const ShortcutMonitor&) = delete;
  ShortcutMonitor& operator=(const ShortcutMonitor&) = delete;

  // Replaces the watched chords. An equal table changes nothing at all (a pending Fn alone
  // survives); another table ends the gesture in progress.
  void apply(const BindingTable& table) override;
  // Installs the tap, starts the warm-up and the watchdog; with a tap already installed it
  // only checks its health. A tap that cannot be created leaves the monitor not running. A tap
  // that reports its own loss gets no watchdog: nothing wakes the program while keys rest.
  void start() override;
  // Removes the tap and the watchdog and forgets every gesture.
  void stop() override;
  // Re-enables a tap the system disabled; answers whether the tap is enabled now.
  bool ensureHealthy() override;
  // The tap is installed and, as last checked, enabled.
  bool isRunning() const override { return isRunning_; }
  // Whether the installed tap reports its loss itself (then nobody needs to poll the monitor).
  bool reportsLoss() const { return tap_ && tap_->reportsLoss(); }
  // Called (on the main thread, from within the tap's notice: defer any teardown) when a tap
  // that reports its loss stopped and could not be enabled again.
  void setLossCallback(std::function<void()> onLoss) { onLoss_ = std::move(onLoss); }
  // A click, scroll or gesture: an open clean-release session can no longer fire.
  void registerPointerInterruption();

  // Capture mode: every key event is swallowed and reported through `onEvent` (optional), no
  // shortcut fires, and the first complete gesture ends the capture with one outcome. A
  // capture in progress ends silently first.
  void beginCapture(CaptureOutcomeCallback onOutcome, CaptureEventCallback onEvent) override;
  // Ends the capture without reporting anything.
  void endCapture() override;
  bool isCapturing() const { return static_cast<bool>(captureOutcome_); }

  KeyEventVerdict handleKeyEvent(const KeyEvent& event) override;
  void handlePointerEvent(const PointerEvent& event) override;

 private:
  using Uptime = std::chrono::microseconds;
  using Binding = std::pair<Chord, ShortcutIntent>;

  KeyEventVerdict keyDown(const KeyEvent& event);
  KeyEventVerdict keyUp(const KeyEvent& event);
  KeyEventVerdict flagsChanged(const KeyEvent& event);

  void updateFnState(bool fnDown, bool shiftDown);
  void fnShiftStep();
  void scheduleFnAloneTriggerAfterRelease();
  void trigger(ShortcutIntent intent);
  void resolvePendingFnChord(ShortcutIntent intent);
  void suppressCurrentFnPress();
  void fireFnIntent(ShortcutIntent intent);
  void triggerKeyed(ShortcutIntent intent);
  void fire(ShortcutIntent intent, const char* family);
  void updateModifierSession(std::int64_t keyCode, std::uint64_t flags, bool fnInvolved);
  void closeModifierSession();
  void resetGestureState();

  KeyEventVerdict handleCapture(const KeyEvent& event);
  void captureFlagsChanged(const KeyEvent& event);
  void commitCaptureIfComplete();
  void reportCaptureEvent(ShortcutCaptureEventKind kind, std::int64_t keyCode, std::uint64_t flags,
                          bool isRepeat);
  void finishCapture(const ShortcutCaptureOutcome& outcome);

  std::optional<ShortcutIntent> keyedIntent(std::int64_t keyCode, std::uint64_t flags) const;
  std::optional<ShortcutIntent> cleanReleaseIntent(std::uint16_t peak) const;
  bool isPending() const { return pendingSinglePress_.isArmed(); }
  Uptime uptime() const;

  bool isSwallowed(std::int64_t keyCode) const;
  void addSwallowed(std::int64_t keyCode);
  bool takeSwallowed(std::int64_t keyCode);

  TriggerCallback onTrigger_;
  std::function<void()> onLoss_;
  KeyboardTapFactory makeTap_;
  Scheduler& scheduler_;
  const Clock& clock_;
  const Logger logger_{QStringLiteral("orvane.platform.hotkeys")};

  std::unique_ptr<KeyboardTap> tap_;
  TaskSlot warmUp_;
  TaskSlot watchdog_;
  TaskSlot pendingSinglePress_;

  bool isRunning_ = false;
  bool isWarmingUp_ = false;
  bool isFnDown_ = false;
  bool didTriggerForCurrentFnDown_ = false;
  bool isSinglePressCandidate_ = false;
  std::optional<Uptime> lastFnDownEventAt_;
  std::optional<Uptime> spaceDownAt_;
  std::vector<std::int64_t> swallowedKeyDowns_;

  // Sided modifier keys as bits (code - 54) of the codes 54...62.
  bool modifierSessionActive_ = false;
  bool modifierSessionInterrupted_ = false;
  std::uint16_t heldModifierKeys_ = 0;
  std::uint16_t peakModifierKeys_ = 0;

  std::optional<BindingTable> appliedBindings_;
  bool fnMachineryActive_ = false;
  std::optional<ShortcutIntent> fnAloneIntent_;
  std::optional<ShortcutIntent> fnShiftIntent_;
  std::optional<ShortcutIntent> fnSpaceIntent_;
  std::vector<Binding> keyedBindings_;
  std::vector<Binding> cleanReleaseBindings_;

  CaptureOutcomeCallback captureOutcome_;
  CaptureEventCallback captureEvent_;
  std::uint16_t captureHeldModifiers_ = 0;  // sided bits, as heldModifierKeys_
  std::uint16_t capturePeakModifiers_ = 0;
  bool captureFnDown_ = false;
  bool captureSawFn_ = false;
};

}  // namespace orvane::platform

#pragma once

#include <optional>

#include "core/src/ports/hotkey_capture_event.h"
#include "core/src/shortcuts/shortcut_capture_outcome.h"

namespace orvane {

// Turns the raw key events of one application-driven capture into exactly one outcome: a key
// with the modifiers held at that moment, the right Alt key tapped alone, Escape as cancel;
// modifiers pressed and released alone and Caps Lock are invalid. One machine per capture.
class ShortcutCaptureMachine {
 public:
  // The outcome this event completes, at most once over the machine's life.
  std::optional<ShortcutCaptureOutcome> handle(const HotkeyCaptureEvent& event);

  bool isFinished() const { return finished_; }

  static bool isModifierKey(const QString& key);

 private:
  ShortcutCaptureOutcome finish(ShortcutCaptureOutcome outcome);

  bool finished_ = false;
  bool sawModifier_ = false;
  // Every modifier change so far was the right Alt key with exactly `alt` held.
  bool rightAltTapPossible_ = true;
};

}  // namespace orvane

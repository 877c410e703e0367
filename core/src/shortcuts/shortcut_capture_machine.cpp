/*
 * Classifies events one by one until one of them completes the capture, then ignores the rest. An
 * ordinary key decides at its press, but modifiers alone can be judged only once all are released,
 * so two flags carry what was seen until then.
 */
#include "core/src/shortcuts/shortcut_capture_machine.h"

#include <QSet>

namespace orvane {

bool ShortcutCaptureMachine::isModifierKey(const QString& key) {
  static const QSet<QString> kModifierKeys{
      "ControlLeft", "ControlRight", "AltLeft",   "AltRight", "AltGraph", "ShiftLeft",
      "ShiftRight",  "MetaLeft",     "MetaRight", "OSLeft",   "OSRight",
  };
  return kModifierKeys.contains(key);
}

ShortcutCaptureOutcome ShortcutCaptureMachine::finish(ShortcutCaptureOutcome outcome) {
  finished_ = true;
  return outcome;
}

std::optional<ShortcutCaptureOutcome> ShortcutCaptureMachine::handle(
    const HotkeyCaptureEvent& event) {
  if (finished_)
    return std::nullopt;

  switch (event.kind) {
    case HotkeyCaptureEventKind::cancelled:
      // Cancelled before it began because the keyboard is taken: the row says why.
      if (event.keyboardBusy)
        return finish(ShortcutCaptureInvalid{ShortcutValidationError::keyboardBusy});
      return finish(ShortcutCaptureCancelled{});

    case HotkeyCaptureEventKind::modifierChange: {
      const bool rightAlt = event.key == u"AltRight";
      if (!event.modifiers.isEmpty()) {
        sawModifier_ = true;
        // The flag never recovers: Shift added to right Alt clears it, and letting go of Shift
        // does not set it again.
        rightAltTapPossible_ = rightAltTapPossible_ && rightAlt &&
                               event.modifiers == HotkeyModifiers{HotkeyModifier::alt};
        return std::nullopt;
      }
      // Nothing is held any more. AltRight down and up gives the tap, ControlLeft down and up
      // gives `unsupportedShape`.
      if (sawModifier_ && rightAltTapPossible_ && rightAlt)
        return finish(ShortcutCaptureChord{StoredChord::keyed("AltRight")});
      if (sawModifier_)
        return finish(ShortcutCaptureInvalid{ShortcutValidationError::unsupportedShape});
      // No modifier was seen going down, as when one was already held at the start, so its release
      // decides nothing.
      return std::nullopt;
    }

    case HotkeyCaptureEventKind::keyDown: {
      // Skipping repeats keeps a key that is merely still held from being recorded.
      if (event.isRepeat || !event.key || event.key->isEmpty())
        return std::nullopt;
      const QString& key = *event.key;
      // Tested before the modifiers are looked at, so Control+Escape cancels too.
      if (key == u"Escape")
        return finish(ShortcutCaptureCancelled{});
      if (key == u"CapsLock")
        return finish(ShortcutCaptureInvalid{ShortcutValidationError::unsupportedKey});
      if (!isModifierKey(key))
        return finish(ShortcutCaptureChord{StoredChord::keyed(key, event.modifiers)});
      sawModifier_ = true;
      return std::nullopt;
    }

    case HotkeyCaptureEventKind::keyUp:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace orvane

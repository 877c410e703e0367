/*
 * Feeds scripted keyboard events to the machine that turns a shortcut recording into a chord, a
 * cancellation or an error. Each script gets a fresh machine, since one machine gives at most one
 * outcome and then stays finished. Scripts check both the outcome and the event that caused it, so
 * an answer that comes too early or too late fails as well.
 */
#include "core/src/shortcuts/shortcut_capture_machine.h"

#include <gtest/gtest.h>

#include "tests/core/shortcuts/shortcut_test_values.h"

namespace orvane {
namespace {

using namespace shortcut_test;
using K = HotkeyCaptureEventKind;

// The modifiers passed to these helpers are those held once the event has happened, so a change
// with an empty set means the last modifier was let go.
HotkeyCaptureEvent down(const char* key, HotkeyModifiers modifiers = {}, bool repeat = false) {
  return {K::keyDown, QString(key), modifiers, repeat};
}
HotkeyCaptureEvent up(const char* key, HotkeyModifiers modifiers = {}) {
  return {K::keyUp, QString(key), modifiers, false};
}
HotkeyCaptureEvent change(const char* key, HotkeyModifiers modifiers) {
  return {K::modifierChange, QString(key), modifiers, false};
}
// Carries no key, as the stream itself ended; an extra flag, set by hand in one script, marks a
// keyboard held by another client.
HotkeyCaptureEvent cancelled() {
  return {K::cancelled, std::nullopt, {}, false};
}

ShortcutCaptureOutcome chord(const char* key, HotkeyModifiers modifiers = {}) {
  return ShortcutCaptureChord{keyed(key, modifiers)};
}
ShortcutCaptureOutcome invalid(E error) {
  return ShortcutCaptureInvalid{error};
}

// One recording and what it must lead to. When no outcome is expected, the index keeps its default
// of -1.
struct Script {
  const char* name;
  std::vector<HotkeyCaptureEvent> events;
  // The outcome and the index of the event that gave it; none when the script ends without one.
  std::optional<ShortcutCaptureOutcome> outcome;
  int finishedAt = -1;
};

TEST(ShortcutCaptureMachine, EventScripts) {
  // A key that is no modifier finishes at its key-down, together with the modifiers held.
  // Modifiers alone are judged when the last one is released: only right Alt pressed and released
  // by itself gives a chord, AltRight without modifiers. If Ctrl or Shift joined in between, even
  // a right Alt released last is an unsupported shape. A release counts only after a modifier was
  // seen held, which a key-down such as MetaLeft can show too. Escape cancels even with Ctrl held.
  const Script scripts[] = {
      {"Ctrl+K",
       {change("ControlLeft", {M::control}), down("ControlLeft", {M::control}),
        down("KeyK", {M::control})},
       chord("KeyK", {M::control}),
       2},
      {"right-Alt tap",
       {change("AltRight", {M::alt}), change("AltRight", {})},
       chord("AltRight"),
       1},
      {"right-Alt tap with its key-down and key-up",
       {change("AltRight", {M::alt}), down("AltRight", {M::alt}), up("AltRight"),
        change("AltRight", {})},
       chord("AltRight"),
       3},
      {"right Alt held, then K",
       {change("AltRight", {M::alt}), down("KeyK", {M::alt})},
       chord("KeyK", {M::alt}),
       1},
      {"right Alt and Shift released without a key",
       {change("AltRight", {M::alt}), change("ShiftLeft", {M::alt, M::shift}),
        change("ShiftLeft", {M::alt}), change("AltRight", {})},
       invalid(E::unsupportedShape),
       3},
      {"left Alt tapped alone",
       {change("AltLeft", {M::alt}), change("AltLeft", {})},
       invalid(E::unsupportedShape),
       1},
      {"right Alt released last after Ctrl",
       {change("ControlLeft", {M::control}), change("AltRight", {M::control, M::alt}),
        change("ControlLeft", {M::alt}), change("AltRight", {})},
       invalid(E::unsupportedShape),
       3},
      {"Ctrl+Shift released without a key",
       {change("ControlLeft", {M::control}), change("ShiftLeft", {M::control, M::shift}),
        change("ShiftLeft", {M::control}), change("ControlLeft", {})},
       invalid(E::unsupportedShape),
       3},
      {"a release without any press first", {change("AltRight", {})}, std::nullopt},
      {"a modifier key-down, then all released",
       {down("MetaLeft", {M::meta}), change("MetaLeft", {})},
       invalid(E::unsupportedShape),
       1},
      {"Ctrl+Escape cancels",
       {change("ControlLeft", {M::control}), down("Escape", {M::control})},
       ShortcutCaptureCancelled{},
       1},
      {"Caps Lock", {down("CapsLock")}, invalid(E::unsupportedKey), 0},
      {"a cancelled stream", {cancelled()}, ShortcutCaptureCancelled{}, 0},
      {"cancelled because another client holds the keyboard",
       {{K::cancelled, std::nullopt, {}, false, true}},
       invalid(E::keyboardBusy),
       0},
      {"repeats, key-ups and key-downs without a key are ignored",
       {down("KeyK", {}, true),
        up("KeyK"),
        {K::keyDown, std::nullopt, {}, false},
        {K::keyDown, QString(""), {}, false},
        down("F5")},
       chord("F5"),
       4},
      {"only the first outcome counts",
       {down("KeyJ", {M::shift}), cancelled(), down("Escape"), change("AltRight", {})},
       chord("KeyJ", {M::shift}),
       0},
      {"key-ups never finish", {up("KeyK", {M::control}), up("Escape")}, std::nullopt},
  };
  for (const auto& script : scripts) {
    ShortcutCaptureMachine machine;
    std::optional<ShortcutCaptureOutcome> outcome;
    int finishedAt = -1;
    // The loop goes on after the outcome, so events that follow it are delivered to a finished
    // machine and must get no answer.
    for (int i = 0; i < static_cast<int>(script.events.size()); ++i) {
      const auto answer = machine.handle(script.events[static_cast<std::size_t>(i)]);
      if (answer) {
        // Guards the rule of a single outcome: Shift+J at index 0 is followed by a cancel, an
        // Escape and a release, none of which may answer.
        EXPECT_FALSE(outcome.has_value()) << script.name << ": a second outcome at " << i;
        outcome = answer;
        finishedAt = i;
      }
    }
    EXPECT_EQ(outcome, script.outcome) << script.name;
    EXPECT_EQ(finishedAt, script.finishedAt) << script.name;
    // The finished flag has to match the outcome, so a script without one must leave the machine
    // open.
    EXPECT_EQ(machine.isFinished(), script.outcome.has_value()) << script.name;
  }
}

}  // namespace
}  // namespace orvane

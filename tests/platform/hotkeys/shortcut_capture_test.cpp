/*
 * Drives the recording of a new shortcut through a fake keyboard tap. Each row turns a gesture
 * into key events with the modifier flags a keyboard would report, and compares three things: the
 * events told to the observer, the single outcome, and whether each key event was swallowed or
 * passed on. Time comes from a fake scheduler, which is moved past the monitor's warm-up before a
 * capture begins. A last test follows one monitor from capture back to firing shortcuts, and
 * through a stop in the middle of a capture.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "platform/src/hotkeys/shortcut_monitor.h"
#include "tests/support/fake_clock.h"
#include "tests/support/platform/fake_keyboard_tap.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

namespace flags = modifier_flags;

// One step of a gesture: a press (+), release (-) or auto-repeat (*) of a virtual key code,
// or a click (code ignored).
struct Step {
  // A click is written 'c' and has no code.
  char op;
  std::int64_t code = 0;
};

constexpr std::int64_t kA = 0, kK = 40, kSpace = 49, kEscape = 53, kLeftCommand = 55,
                       kLeftShift = 56, kCapsLock = 57, kLeftOption = 58, kLeftControl = 59,
                       kRightShift = 60, kRightOption = 61, kFn = 63;

// Left and right keys share one flag, so the flags alone cannot tell them apart; the event's code
// does that. Caps Lock and ordinary keys add no flag.
std::uint64_t flagOf(std::int64_t code) {
  switch (code) {
    case 54:
    case kLeftCommand:
      return flags::command;
    case kLeftShift:
    case kRightShift:
      return flags::shift;
    case kLeftOption:
    case kRightOption:
      return flags::option;
    case kLeftControl:
    case 62:
      return flags::control;
    case kFn:
      return flags::secondaryFn;
    default:
      return 0;
  }
}

// Builds one comparable line such as "modifierChange ShiftLeft [shift,command]". An event without
// a key, as on cancelling, is just its kind, and the brackets are left out when no modifier is
// reported.
QString describe(const ShortcutCaptureEvent& event) {
  QString text = toWireName(event.kind);
  if (event.key)
    text += QLatin1Char(' ') + event.key->logicalCode().value_or(QStringLiteral("?"));
  QStringList modifiers;
  for (const ModifierKey modifier : event.modifiers.toList())
    modifiers << toWireName(modifier);
  if (!modifiers.isEmpty())
    text += QStringLiteral(" [%1]").arg(modifiers.join(QLatin1Char(',')));
  if (event.isRepeat)
    text += QStringLiteral(" repeat");
  return text;
}

// The two other alternatives are ruled out first, because `std::get` throws if the variant does
// not hold a chord. Here empty brackets are kept: right Option alone reads "singleModifier 61 []".
QString describe(const ShortcutCaptureOutcome& outcome) {
  if (std::holds_alternative<ShortcutCaptureCancelled>(outcome))
    return QStringLiteral("cancelled");
  if (const auto* error = std::get_if<ShortcutValidationError>(&outcome))
    return QStringLiteral("invalid ") + toWireName(error->kind);
  const Chord& chord = std::get<Chord>(outcome);
  QStringList modifiers;
  for (const ModifierKey modifier : chord.modifiers().toList())
    modifiers << toWireName(modifier);
  return QStringLiteral("%1 %2 [%3]")
      .arg(toWireName(chord.kind()))
      .arg(chord.keyCode())
      .arg(modifiers.join(QLatin1Char(',')));
}

struct CaptureCase {
  const char* name;
  std::vector<Step> steps;
  const char* events;    // "; "-joined
  const char* outcome;   // empty: still capturing
  const char* verdicts;  // S (swallow) or P (pass) per key step, "" for a click
};

void PrintTo(const CaptureCase& row, std::ostream* out) {
  *out << row.name;
}

class ChordCapture : public ::testing::TestWithParam<CaptureCase> {};

// The expected texts are joined lists, so a second outcome or an extra event fails the comparison
// as a missing one does.
TEST_P(ChordCapture, ReportsEventsAndOneOutcome) {
  const CaptureCase& row = GetParam();
  test::FakeScheduler scheduler;
  test::FakeClock clock(scheduler);
  FakeKeyboardTaps taps;
  // The table is empty and the intent callback null: these rows look at capturing alone, with no
  // shortcut bound that could fire.
  ShortcutMonitor monitor(BindingTable{}, nullptr, taps.factory(), scheduler, clock);
  monitor.start();
  scheduler.advance(ShortcutMonitor::kWarmUp);

  QStringList events;
  QStringList outcomes;
  monitor.beginCapture(
      [&](const ShortcutCaptureOutcome& outcome) { outcomes << describe(outcome); },
      [&](const ShortcutCaptureEvent& event) { events << describe(event); });
  // Codes are kept, not flags, so that two keys with the same flag are counted apart. With 56 and
  // 60 held, releasing 60 leaves 56 and the Shift flag stays set.
  std::set<std::int64_t> heldCodes;
  QString verdicts;
  for (const Step& step : row.steps) {
    // A click adds no letter to the verdicts, so these can be shorter than the steps.
    if (step.op == 'c') {
      taps.sendPointer({});
      continue;
    }
    const bool isModifier = PhysicalKey::isModifierVirtualKeyCode(step.code);
    if (step.op == '+')
      heldCodes.insert(step.code);
    else if (step.op == '-')
      heldCodes.erase(step.code);
    // Computed after the step has changed the held codes: the press of a modifier already carries
    // its own flag, and its release no longer does. An auto-repeat leaves the held codes as they
    // are.
    std::uint64_t held = 0;
    for (const std::int64_t code : heldCodes)
      held |= flagOf(code);
    // A modifier's press and release have the same event type; only the flags tell them apart.
    KeyEvent event{isModifier       ? KeyEventType::flagsChanged
                   : step.op == '-' ? KeyEventType::keyUp
                                    : KeyEventType::keyDown,
                   step.code, held, step.op == '*'};
    if (isModifier && step.op == '*')
      event.type = KeyEventType::keyDown;  // a held modifier repeating as a key
    verdicts += taps.send(event) == KeyEventVerdict::swallow ? QLatin1Char('S') : QLatin1Char('P');
  }
  EXPECT_EQ(events.join(QStringLiteral("; ")), QString::fromUtf8(row.events));
  EXPECT_EQ(outcomes.join(QStringLiteral("; ")), QString::fromUtf8(row.outcome));
  // Capturing must last exactly as long as there is no outcome.
  EXPECT_EQ(monitor.isCapturing(), QString::fromUtf8(row.outcome).isEmpty());
  EXPECT_EQ(verdicts, QString::fromUtf8(row.verdicts));
}

// A chord with an ordinary key completes on the key-down, one of modifiers alone when the last of
// them is released. In the first row K completes the chord at the third step; its release is still
// swallowed, then both modifier releases pass, giving "SSSSPP". Fn is missing from the modifiers
// of the events but present in the chord. Capturing accepts a bare A, so an outcome here is not
// yet a permitted shortcut.
const CaptureCase kCases[] = {
    {"command shift K completes on the key-down; the key's release stays swallowed",
     {{'+', kLeftCommand},
      {'+', kLeftShift},
      {'+', kK},
      {'-', kK},
      {'-', kLeftShift},
      {'-', kLeftCommand}},
     "modifierChange MetaLeft [command]; modifierChange ShiftLeft [shift,command]; "
     "keyDown KeyK [shift,command]",
     "keyed 40 [shift,command]",
     "SSSSPP"},
    {"control alt K carries both modifiers",
     {{'+', kLeftControl}, {'+', kLeftOption}, {'+', kK}},
     "modifierChange ControlLeft [control]; modifierChange AltLeft [control,option]; "
     "keyDown KeyK [control,option]",
     "keyed 40 [control,option]",
     "SSS"},
    {"right Option alone is a single-modifier chord on its release",
     {{'+', kRightOption}, {'-', kRightOption}},
     "modifierChange AltRight [option]; modifierChange AltRight",
     "singleModifier 61 []",
     "SS"},
    {"left Option with left Command is a combination",
     {{'+', kLeftOption}, {'+', kLeftCommand}, {'-', kLeftCommand}, {'-', kLeftOption}},
     "modifierChange AltLeft [option]; modifierChange MetaLeft [option,command]; "
     "modifierChange MetaLeft [option]; modifierChange AltLeft",
     "modifierCombo 0 [option,command]",
     "SSSS"},
    {"both Shift keys are left and right mixed",
     {{'+', kLeftShift}, {'+', kRightShift}, {'-', kRightShift}, {'-', kLeftShift}},
     "modifierChange ShiftLeft [shift]; modifierChange ShiftRight [shift]; "
     "modifierChange ShiftRight [shift]; modifierChange ShiftLeft",
     "invalid leftRightMixed",
     "SSSS"},
    {"Fn then Space",
     {{'+', kFn}, {'+', kSpace}},
     "modifierChange Fn; keyDown Space",
     "keyed 49 [fn]",
     "SS"},
    {"Fn then A is an unsupported Fn combination",
     {{'+', kFn}, {'+', kA}},
     "modifierChange Fn; keyDown KeyA",
     "invalid unsupportedFnCombination",
     "SS"},
    {"Caps Lock is unsupported",
     {{'+', kCapsLock}},
     "modifierChange CapsLock",
     "invalid unsupportedKey",
     "S"},
    {"Escape cancels; its release does not reach the application",
     {{'+', kEscape}, {'-', kEscape}},
     "cancelled",
     "cancelled",
     "SS"},
    {"a click cancels",
     {{'+', kLeftControl}, {'c'}},
     "modifierChange ControlLeft [control]; cancelled",
     "cancelled",
     "S"},
    {"a repeat is reported and never completes a chord",
     {{'*', kA}, {'*', kA}},
     "keyDown KeyA repeat; keyDown KeyA repeat",
     "",
     "SS"},
    {"a key without modifiers completes; the validator judges it later",
     {{'+', kA}},
     "keyDown KeyA",
     "keyed 0 []",
     "S"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ChordCapture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the index is used and not the sentence in `name`.
                           return "row" + std::to_string(info.index);
                         });

// Captures the very chord that is bound to the meeting, Option+K, so the same key-down must fire
// nothing during the capture and fire the intent afterwards.
TEST(ChordCaptureLifecycle, OutcomeEndsCaptureBeforeTheCallbackAndShortcutsFireAgain) {
  test::FakeScheduler scheduler;
  test::FakeClock clock(scheduler);
  FakeKeyboardTaps taps;
  BindingTable table;
  table.meeting.chord = Chord::keyed(kK, {ModifierKey::option});
  QList<ShortcutIntent> fired;
  ShortcutMonitor monitor(
      table, [&](ShortcutIntent intent, std::int64_t) { fired << intent; }, taps.factory(),
      scheduler, clock);
  monitor.start();
  scheduler.advance(ShortcutMonitor::kWarmUp);

  // Starts as true so that a callback that is never called fails the check below.
  bool capturingInCallback = true;
  monitor.beginCapture(
      [&](const ShortcutCaptureOutcome&) { capturingInCallback = monitor.isCapturing(); }, nullptr);
  taps.send({KeyEventType::flagsChanged, kLeftOption, flags::option});
  taps.send({KeyEventType::keyDown, kK, flags::option});  // completes the capture, fires nothing
  EXPECT_FALSE(capturingInCallback);
  EXPECT_TRUE(fired.isEmpty());
  // K is released before it is pressed again, while Option stays held, so the next key-down is a
  // new press of the bound chord.
  taps.send({KeyEventType::keyUp, kK, flags::option});
  taps.send({KeyEventType::keyDown, kK, flags::option});
  EXPECT_EQ(fired, QList<ShortcutIntent>{ShortcutIntent::meeting});

  // Stopping ends a capture silently.
  int outcomes = 0;
  // `stop` must end the capture without calling the outcome callback, not even with a
  // cancellation, which the counter would show.
  monitor.beginCapture([&](const ShortcutCaptureOutcome&) { ++outcomes; }, nullptr);
  monitor.stop();
  EXPECT_FALSE(monitor.isCapturing());
  EXPECT_EQ(outcomes, 0);
}

}  // namespace
}  // namespace orvane::platform

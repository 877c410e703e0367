/*
 * Pins down which chords may be bound, at three levels: the set of reserved chords, the plain yes
 * or no of isBindable, and the validator, which reports the first rule a chord breaks. Each level
 * runs a table of chords with their expected answers through one loop. The validator also takes
 * the intent that asks and the current bindings, so its answer for one chord can change with who
 * asks, while isBindable judges the chord by the policy alone. An error the validator should not
 * find is written as an empty optional.
 */
#include <gtest/gtest.h>

#include "platform/src/hotkeys/shortcut_binding_store.h"
#include "platform/src/hotkeys/shortcut_validator.h"
#include "tests/platform/hotkeys/shortcut_test_values.h"

namespace orvane::platform {
namespace {

using namespace shortcut_test;
using E = ShortcutValidationErrorKind;

TEST(ShortcutPolicy, ReservedChordsMatchExactly) {
  const auto& reserved = ShortcutBindingStore::reservedKeyedChords();
  // The count guards the chords that no row below names: adding or dropping one fails here even if
  // every row still passes.
  EXPECT_EQ(reserved.size(), 41);
  EXPECT_EQ(ShortcutPolicy::macOSDefault().reservedKeyedChords, reserved);
  EXPECT_EQ(ShortcutPolicy::macOSDefault().maxKeys, 3);
  EXPECT_TRUE(ShortcutPolicy::macOSDefault().allowsFn);
  struct Case {
    Chord chord;
    bool reserved;
  };
  // Membership goes by the whole modifier set, not by a subset. Command+Space is reserved, yet
  // adding Shift gives a free chord; Command+Shift+Z is reserved only because it has an entry of
  // its own beside Command+Z. The false rows matter as much as the true ones, since they catch a
  // look-up that ignores modifiers: key 40 is reserved with Control and free with Command.
  const Case cases[] = {
      {keyed(kSpace, {M::command}), true},
      {keyed(kSpace, {M::command, M::shift}), false},
      {keyed(6, {M::command}), true},              // Command+Z
      {keyed(6, {M::command, M::shift}), true},    // Command+Shift+Z
      {keyed(43, {M::command}), true},             // Command+Comma
      {keyed(53, {M::command, M::option}), true},  // Command+Option+Escape
      {keyed(51, {M::option}), true},              // Option+Delete
      {keyed(123, {M::control}), true},            // Control+Left
      {keyed(kSpace, {M::control, M::command}), true},
      {keyed(12, {M::control, M::command}), true},  // Control+Command+Q
      {keyed(kK, {M::control}), true},
      {keyed(kK, {M::command}), false},
      {keyed(kA, {M::control, M::option}), false},
      {Chord::singleModifier(kRightCommand), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reserved.contains(c.chord), c.reserved) << ::testing::PrintToString(c.chord);
}

// Asks about each chord under three policies, so that a difference between columns shows which
// part of the policy decided.
TEST(ShortcutPolicy, IsBindable) {
  const ShortcutPolicy& policy = ShortcutPolicy::macOSDefault();
  // Keeps the default's limit of 3 keys and its reserved chords and turns off only Fn, so a row
  // whose first two answers differ depends on Fn.
  const ShortcutPolicy noFn{3, policy.reservedKeyedChords, false};
  // Changes two things at once, a limit of 4 and no reserved chords. The chord tells which one
  // mattered: Control+Option+Shift+K has four keys and gains from the limit, while Command+Space
  // has two and gains from the empty set.
  const ShortcutPolicy fourKeys{4, {}, true};
  struct Case {
    Chord chord;
    bool macOSDefault;
    bool withoutFn;
    bool fourKeysUnreserved;
  };
  // The limit counts the modifiers and the key together: Control+Option+K makes 3 and passes by
  // default, and adding Shift makes 4. How a chord was built matters too: Fn with Shift passes as
  // fnShift() but not as a modifierCombo, which takes no Fn and needs at least two modifiers. The
  // last three rows share one modifier, so only the key code decides: 65535 is accepted, -1 and
  // 65536 are not.
  const Case cases[] = {
      {Chord::fnAlone(), true, false, true},
      {Chord::fnShift(), true, false, true},
      {Chord::fnSpace(), true, false, true},
      {Chord::modifierOnly({M::fn, M::control}), false, false, false},
      {Chord::modifierOnly({M::shift}), false, false, false},
      {Chord::singleModifier(kRightOption), true, true, true},
      {Chord::singleModifier(kRightCommand), true, true, true},
      {Chord::singleModifier(kRightShift), false, false, false},
      {Chord::singleModifier(kCapsLock), false, false, false},
      {Chord::singleModifier(kFn), false, false, false},
      {Chord::modifierCombo({M::control, M::option}), true, true, true},
      {Chord::modifierCombo({M::control, M::option, M::shift, M::command}), false, false, true},
      {Chord::modifierCombo({M::control}), false, false, false},
      {Chord::modifierCombo({M::fn, M::shift}), false, false, false},
      {keyed(kK, {M::control, M::option}), true, true, true},
      {keyed(kK, {M::control, M::option, M::shift}), false, false, true},
      {keyed(kK, {M::shift}), false, false, false},
      {keyed(kK, {}), false, false, false},
      {keyed(kK, {M::fn, M::control}), false, false, false},
      {keyed(kSpace, {M::command}), false, false, true},  // reserved under the default
      {keyed(kRightCommand, {M::command}), false, false, false},
      {keyed(kFn, {M::control}), false, false, false},
      {keyed(-1, {M::control}), false, false, false},
      {keyed(65535, {M::control}), true, true, true},
      {keyed(65536, {M::control}), false, false, false},
  };
  for (const auto& c : cases) {
    // The three expectations share this text, so a failure names the chord, and the policy
    // argument in the message tells the column.
    const auto name = ::testing::PrintToString(c.chord);
    EXPECT_EQ(ShortcutBindingStore::isBindable(c.chord, policy), c.macOSDefault) << name;
    EXPECT_EQ(ShortcutBindingStore::isBindable(c.chord, noFn), c.withoutFn) << name;
    EXPECT_EQ(ShortcutBindingStore::isBindable(c.chord, fourKeys), c.fourKeysUnreserved) << name;
  }
}

// Many of these chords could be refused for more than one reason. The rows fix which reason wins:
// reserved first, then in use, then the rules on the chord's form.
TEST(ShortcutValidator, FirstBrokenRuleInOrder) {
  const ShortcutPolicy& policy = ShortcutPolicy::macOSDefault();
  const ShortcutPolicy noFn{3, policy.reservedKeyedChords, false};
  // Plays two parts, as the chord asked for by meeting and as the one quick capture already holds.
  const Chord commandSpace = keyed(kSpace, {M::command});
  // Command+Space is bound to quick capture: the reserved check still comes first.
  const BindingTable table = tableOf(Chord::optionSpace(), Chord::fnSpace(), commandSpace);
  struct Case {
    const char* name;
    Chord chord;
    I intent;
    // A pointer lets each row choose between the two policies above, which both outlive the table.
    const ShortcutPolicy* policy;
    std::optional<ShortcutValidationError> error;
  };
  // Builds an error from its kind alone. The reserved rows call a different factory, which also
  // takes the chord, so they check that the error names the right one.
  const auto of = ShortcutValidationError::of;
  // Shift and Fn do not count as the needed modifier: Fn+Shift+A gives needsModifier. Fn+Command+A
  // has Command, gets past that rule and then fails as unsupportedKey because of Fn.
  // Control+Option+Command+A makes 4 keys against a limit of 3, while a combo of three modifiers
  // has no further key and just fits. Option+Space is refused to meeting but not to voice input,
  // which holds it already.
  const Case cases[] = {
      {"reserved before in use", commandSpace, I::meeting, &policy,
       ShortcutValidationError::reserved(commandSpace)},
      {"in use by another intent", Chord::optionSpace(), I::meeting, &policy, of(E::alreadyInUse)},
      {"an intent's own chord is no conflict", Chord::optionSpace(), I::voiceInput, &policy, {}},
      {"Fn+Space allowed", Chord::fnSpace(), I::meeting, &policy, {}},
      {"Fn+Space without Fn", Chord::fnSpace(), I::meeting, &noFn, of(E::unsupportedKey)},
      {"in use before Fn+Space", Chord::fnSpace(), I::quickCapture, &policy, of(E::alreadyInUse)},
      {"Shift+A", keyed(kA, {M::shift}), I::meeting, &policy, of(E::needsModifier)},
      {"plain A", keyed(kA, {}), I::meeting, &policy, of(E::needsModifier)},
      {"Fn+A", keyed(kA, {M::fn}), I::meeting, &policy, of(E::needsModifier)},
      {"Fn+Shift+A", keyed(kA, {M::fn, M::shift}), I::meeting, &policy, of(E::needsModifier)},
      {"Fn+Command+A", keyed(kA, {M::fn, M::command}), I::meeting, &policy, of(E::unsupportedKey)},
      {"three modifiers and a key", keyed(kA, {M::control, M::option, M::command}), I::meeting,
       &policy, of(E::tooManyKeys)},
      {"two modifiers and a key", keyed(kA, {M::control, M::option}), I::meeting, &policy, {}},
      {"a modifier key as the key", keyed(kRightCommand, {M::command}), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"key code out of range", keyed(70000, {M::control}), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"two-modifier combo",
       Chord::modifierCombo({M::control, M::option}),
       I::meeting,
       &policy,
       {}},
      {"three-modifier combo",
       Chord::modifierCombo({M::control, M::option, M::shift}),
       I::meeting,
       &policy,
       {}},
      {"four-modifier combo", Chord::modifierCombo({M::control, M::option, M::shift, M::command}),
       I::meeting, &policy, of(E::tooManyKeys)},
      {"one-modifier combo", Chord::modifierCombo({M::control}), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"combo with Fn", Chord::modifierCombo({M::fn, M::shift}), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"right Option alone", Chord::singleModifier(kRightOption), I::meeting, &policy, {}},
      {"right Shift alone", Chord::singleModifier(kRightShift), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"Caps Lock alone", Chord::singleModifier(kCapsLock), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"Fn alone", Chord::fnAlone(), I::meeting, &policy, {}},
      {"Fn with Shift", Chord::fnShift(), I::meeting, &policy, {}},
      {"Fn with Control", Chord::modifierOnly({M::fn, M::control}), I::meeting, &policy,
       of(E::unsupportedKey)},
      {"Fn alone without Fn", Chord::fnAlone(), I::meeting, &noFn, of(E::unsupportedKey)},
      {"Command+Shift+Space is not reserved",
       keyed(kSpace, {M::command, M::shift}),
       I::meeting,
       &policy,
       {}},
      {"Control+Command+Space", keyed(kSpace, {M::control, M::command}), I::meeting, &policy,
       ShortcutValidationError::reserved(keyed(kSpace, {M::control, M::command}))},
  };
  // Whole optionals are compared, so a row that expects no error fails on any error, and the
  // others fail on a missing or different one.
  for (const auto& c : cases)
    EXPECT_EQ(ShortcutValidator::validate(c.chord, c.intent, table, *c.policy), c.error) << c.name;
}

// Comparing the complete list catches a kind that is renamed, moved, added or removed. It also
// covers leftRightMixed and unsupportedFnCombination, which no row of the table above expects.
TEST(ShortcutValidator, ErrorNamesInTheirFixedOrder) {
  QStringList names;
  for (const auto kind : wireValues<E>())
    names << toWireName(kind);
  EXPECT_EQ(names, (QStringList{"reserved", "alreadyInUse", "needsModifier", "tooManyKeys",
                                "leftRightMixed", "unsupportedFnCombination", "unsupportedKey"}));
}

}  // namespace
}  // namespace orvane::platform

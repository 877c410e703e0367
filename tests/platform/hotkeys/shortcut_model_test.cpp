/*
 * Checks the value types behind shortcuts, with no monitor or event source involved: wire names,
 * the mapping from key codes to sided modifiers, chord equality and hashing, and the table that
 * gives each intent a binding. Several tests loop over a local table of cases and print the key
 * code or chord of a failing row. Chords and tables are held to the same rule about Fn, so a
 * change to how a chord involves Fn affects both tests.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "platform/src/keys/physical_key.h"
#include "platform/src/keys/sided_modifier_key.h"
#include "tests/platform/hotkeys/shortcut_test_values.h"

namespace orvane::platform {
namespace {

using namespace shortcut_test;

TEST(ShortcutModel, RawNamesMatchExactly) {
  EXPECT_EQ(fromWireName<ShortcutIntent>(u"voiceInput"), I::voiceInput);
  // Matching is case-sensitive: one wrong capital gives no value, not a near match.
  EXPECT_EQ(fromWireName<ShortcutIntent>(u"VoiceInput"), std::nullopt);
  EXPECT_EQ(fromWireName<TriggerMode>(u"hold"), TriggerMode::hold);
  EXPECT_EQ(fromWireName<TriggerMode>(u"Toggle"), std::nullopt);
  EXPECT_EQ(fromWireName<ModifierKey>(u"option"), M::option);
  // The legacy wire names are not raw values.
  EXPECT_EQ(fromWireName<ModifierKey>(u"alt"), std::nullopt);
  EXPECT_EQ(fromWireName<ModifierKey>(u"meta"), std::nullopt);
}

TEST(ShortcutModel, SidedModifierLookups) {
  struct Case {
    std::int64_t code;
    std::optional<SidedModifierKey> key;
    std::optional<ModifierKey> kind;
    bool isModifierCode;
  };
  // The three answers are independent: 61 has a side, a kind and a modifier code, 53 has none of
  // them. The row for -54 fails if a lookup ignores the sign, because 54 is right Command.
  const Case cases[] = {
      {61, SidedModifierKey::rightOption, M::option, true},
      {54, SidedModifierKey::rightCommand, M::command, true},
      {55, SidedModifierKey::leftCommand, M::command, true},
      {62, SidedModifierKey::rightControl, M::control, true},
      {56, SidedModifierKey::leftShift, M::shift, true},
      // Caps Lock and Fn are modifier codes without a side.
      {kCapsLock, std::nullopt, std::nullopt, true},
      {kFn, std::nullopt, std::nullopt, true},
      {53, std::nullopt, std::nullopt, false},
      {64, std::nullopt, std::nullopt, false},
      {-54, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sidedModifierKey(c.code), c.key) << c.code;
    EXPECT_EQ(sidedModifierKind(c.code), c.kind) << c.code;
    EXPECT_EQ(PhysicalKey::isModifierVirtualKeyCode(c.code), c.isModifierCode) << c.code;
  }
  const auto rightOption = sidedModifierInfo(SidedModifierKey::rightOption);
  EXPECT_EQ(rightOption.virtualKeyCode, 61);
  EXPECT_EQ(rightOption.logicalCode, "AltRight");
  EXPECT_EQ(rightOption.localizationKey, "keyRightOption");
  // Round trip over the listed keys, including those the table above leaves out. Two keys sharing
  // a code would fail, since a code leads back to a single key.
  for (const auto key : wireValues<SidedModifierKey>())
    EXPECT_EQ(sidedModifierKey(sidedModifierInfo(key).virtualKeyCode), key)
        << toText(key).toStdString();
}

TEST(ShortcutModel, ChordEqualityHashingAndFn) {
  struct Case {
    Chord a;
    Chord b;
    bool equal;
  };
  // The form of a chord is part of its identity: modifierOnly and modifierCombo differ even with
  // the same modifier. So is the side, as 61 and 58 are right and left Option.
  const Case cases[] = {
      {Chord::modifierOnly({M::shift, M::fn}), Chord::fnShift(), true},
      {keyed(kSpace, {M::option}), Chord::optionSpace(), true},
      {keyed(kSpace, {M::shift, M::option}), Chord::optionShiftSpace(), true},
      {Chord::modifierOnly({M::fn}), Chord::modifierCombo({M::fn}), false},
      {keyed(kSpace, {M::fn}), keyed(kSpace, {}), false},
      {Chord::singleModifier(61), Chord::singleModifier(58), false},
      {keyed(kA, {M::command}), keyed(kK, {M::command}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal)
        << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
    // The set looks up by hash and then by ==, so equal chords with different hashes fail here.
    // Unequal chords may share a hash without harm.
    EXPECT_EQ(QSet<Chord>{c.a}.contains(c.b), c.equal) << ::testing::PrintToString(c.a);
  }

  struct FnCase {
    Chord chord;
    bool involvesFn;
  };
  // Naming Fn is not enough to involve it: a modifierCombo with Fn and a singleModifier of kFn
  // both give false.
  const FnCase fnCases[] = {
      {Chord::fnAlone(), true},
      {Chord::fnShift(), true},
      {Chord::fnSpace(), true},
      {keyed(kA, {M::fn, M::command}), true},
      {Chord::modifierCombo({M::fn, M::shift}), false},
      {Chord::singleModifier(kFn), false},
      {Chord::optionSpace(), false},
  };
  for (const auto& c : fnCases)
    EXPECT_EQ(c.chord.involvesFn(), c.involvesFn) << ::testing::PrintToString(c.chord);

  EXPECT_EQ(Chord::orderedModifiers({M::command, M::shift, M::fn, M::option, M::control}),
            (QList<ModifierKey>{M::fn, M::control, M::option, M::shift, M::command}));
}

TEST(ShortcutModel, BindingTable) {
  const BindingTable unbound;
  EXPECT_FALSE(unbound.hasAnyBinding());
  EXPECT_FALSE(unbound.involvesFn());
  const BindingTable preset = BindingTable::fnPreset();
  EXPECT_TRUE(preset.hasAnyBinding());
  EXPECT_TRUE(preset.involvesFn());
  EXPECT_EQ(preset[I::voiceInput].chord, Chord::fnAlone());
  EXPECT_EQ(preset[I::meeting].chord, Chord::fnShift());
  EXPECT_EQ(preset[I::quickCapture].chord, Chord::fnSpace());

  BindingTable changed = preset;
  // An unbound entry has no chord but keeps a trigger mode. The checks below read it back by field
  // name, so the index and the named fields must reach the same binding.
  changed[I::meeting] = ShortcutBinding{std::nullopt, TriggerMode::hold};
  EXPECT_EQ(changed.voiceInput, preset.voiceInput);
  EXPECT_EQ(changed.quickCapture, preset.quickCapture);
  EXPECT_EQ(changed.meeting, (ShortcutBinding{std::nullopt, TriggerMode::hold}));
  // Only the last chord involves Fn in this table.
  EXPECT_TRUE(tableOf(Chord::optionSpace(), std::nullopt, keyed(kA, {M::fn})).involvesFn());
  // The table has to follow the chord's own answer; a plain search for M::fn would give true here.
  EXPECT_FALSE(
      tableOf(Chord::modifierCombo({M::fn, M::shift}), std::nullopt, std::nullopt).involvesFn());
  // Two unbound bindings with the same trigger are equal.
  EXPECT_EQ((ShortcutBinding{std::nullopt, TriggerMode::hold}),
            (ShortcutBinding{std::nullopt, TriggerMode::hold}));
}

}  // namespace
}  // namespace orvane::platform

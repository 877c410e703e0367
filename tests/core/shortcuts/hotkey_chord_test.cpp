/*
 * Checks that a chord behaves as a value made of a key and a set of modifiers. Equality, both hash
 * functions and the text form must agree that the order of insertion is irrelevant. The last test
 * covers the modifier set alone, down to its bit mask.
 */
#include "core/src/shortcuts/hotkey_chord.h"

#include <gtest/gtest.h>

#include <QSet>
#include <unordered_set>

namespace orvane {
namespace {

using M = HotkeyModifier;

TEST(HotkeyChord, EqualityAndHashIgnoreTheOrderModifiersWereGiven) {
  const HotkeyChord controlAlt{"KeyK", {M::control, M::alt}};
  const HotkeyChord altControl{"KeyK", {M::alt, M::control}};
  // Built by insertion instead of a list, so a set that remembered its history would differ here.
  HotkeyChord builtUp{"KeyK", {}};
  builtUp.modifiers.insert(M::alt);
  builtUp.modifiers.insert(M::control);

  EXPECT_EQ(controlAlt, altControl);
  EXPECT_EQ(controlAlt, builtUp);
  EXPECT_EQ(qHash(controlAlt, 7), qHash(altControl, 7));
  EXPECT_EQ(std::hash<HotkeyChord>{}(controlAlt), std::hash<HotkeyChord>{}(builtUp));
  EXPECT_EQ((QSet<HotkeyChord>{controlAlt, altControl, builtUp}).size(), 1);
  EXPECT_EQ((std::unordered_set<HotkeyChord>{controlAlt, altControl}).size(), 1u);
}

TEST(HotkeyChord, DiffersByKeyOrByModifierMembers) {
  const HotkeyChord controlAlt{"KeyK", {M::control, M::alt}};
  EXPECT_NE(controlAlt, (HotkeyChord{"KeyK", {M::control}}));
  EXPECT_NE(controlAlt, (HotkeyChord{"KeyK", {M::control, M::alt, M::shift}}));
  EXPECT_NE(controlAlt, (HotkeyChord{"KeyL", {M::control, M::alt}}));
  // Key codes are compared with their case, so keyk is another key than KeyK.
  EXPECT_NE(controlAlt, (HotkeyChord{"keyk", {M::control, M::alt}}));
  EXPECT_NE(qHash(controlAlt), qHash(HotkeyChord{"KeyK", {M::control}}));
}

TEST(HotkeyChord, TextFormWritesModifiersInModifierOrderThenTheKey) {
  struct Case {
    HotkeyChord chord;
    QString text;
  };
  // The plus sign before the key is written even when there are no modifiers, and after the
  // modifiers even when the key is empty.
  const Case cases[] = {
      {{"KeyK", {M::control, M::alt}}, "control+alt+KeyK"},
      {{"KeyK", {M::alt, M::control}}, "control+alt+KeyK"},
      {{"Digit1", {M::meta, M::shift, M::alt, M::control}}, "control+alt+shift+meta+Digit1"},
      {{"AltRight", {}}, "+AltRight"},
      {{"", {M::shift}}, "shift+"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.chord.toString(), c.text) << c.text.toStdString();
}

TEST(HotkeyModifiers, ListsMembersInModifierOrderAndKeepsOnlyKnownBits) {
  const HotkeyModifiers set{M::meta, M::control, M::meta};
  EXPECT_EQ(set.size(), 2);
  EXPECT_EQ(set.toList(), (QList<HotkeyModifier>{M::control, M::meta}));
  EXPECT_EQ(set.wireNames(), (QStringList{"control", "meta"}));
  EXPECT_EQ(set.mask(), 0b1001);
  // 0xF9 is 1111 1001 in binary; the upper four bits name no modifier and are dropped, which
  // leaves 1001, control and meta.
  EXPECT_EQ(HotkeyModifiers::fromMask(0xF9), set);
}

}  // namespace
}  // namespace orvane

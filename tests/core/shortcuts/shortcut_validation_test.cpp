/*
 * Checks which chords a user may bind and why others are refused. The validator tests cover the
 * full decision, including conflicts with other intents in a table; the bindability and
 * reserved-chord tests cover parts of it that need no table, and the last test maps each failure
 * to its message. Expectations come in two groups, macOS and everything else, because the reserved
 * lists, the modifier rule and the key limit differ between them.
 */
#include <gtest/gtest.h>

#include "core/src/shortcuts/reserved_chords.h"
#include "core/src/shortcuts/shortcut_bindability.h"
#include "core/src/shortcuts/shortcut_validator.h"
#include "tests/core/shortcuts/shortcut_test_values.h"

namespace orvane {
namespace {

using namespace shortcut_test;

// Each case in the shared tables runs on all of these, so a rule that splits one of them from the
// rest needs a table of its own.
const HostPlatform kOtherPlatforms[] = {P::windows, P::linux, P::other, P::ios, P::android};

// Validation outcomes shared by every platform other than macOS; Linux follows these rules.
TEST(ShortcutValidator, RulesOutsideMacOS) {
  // Alt+M belongs to quickCapture, so the same chord is a conflict for meeting and acceptable for
  // quickCapture itself.
  const BindingTable table = BindingTable{}.withChord(I::quickCapture, keyed("KeyM", {M::alt}));
  struct Case {
    StoredChord chord;
    I intent;
    std::optional<E> error;
    std::optional<QString> reason;
  };
  // Where several rules could refuse a chord, the row fixes which one reports. Shift+Insert has
  // neither Ctrl nor Alt, so it would come out as needsModifier if the reserved check ran later.
  // Meta or Shift alone does not satisfy the modifier rule. Three modifiers plus K pass and four
  // fail. AltRight is exempt from the modifier and key rules only as a bare tap; with Control it
  // is unsupportedKey.
  const Case cases[] = {
      // shape
      {{ChordKind::modifierOnly, std::nullopt, {M::control}}, I::meeting, E::unsupportedShape, {}},
      {{ChordKind::keyed, std::nullopt, {M::control}}, I::meeting, E::unsupportedShape, {}},
      // reserved comes before the modifier rule, with the display name as reason
      {keyed("KeyC", {M::control}), I::meeting, E::reserved, "Ctrl+C"},
      {keyed("Insert", {M::shift}), I::meeting, E::reserved, "Shift+Insert"},
      {keyed("PrintScreen", {M::control, M::shift}), I::meeting, E::reserved,
       "Ctrl+Shift+PrintScreen"},
      {keyed("Digit4", {M::control, M::meta}), I::meeting, E::reserved, "Win+Ctrl+4"},
      // another intent holds it; the same intent may keep its own chord
      {keyed("KeyM", {M::alt}), I::meeting, E::alreadyInUse, {}},
      {keyed("KeyM", {M::alt}), I::quickCapture, std::nullopt, {}},
      // modifiers
      {keyed("KeyK"), I::meeting, E::needsModifier, {}},
      {keyed("KeyK", {M::shift}), I::meeting, E::needsModifier, {}},
      {keyed("KeyK", {M::meta}), I::meeting, E::needsModifier, {}},
      {keyed("KeyK", {M::control, M::alt, M::shift, M::meta}), I::meeting, E::tooManyKeys, {}},
      {keyed("KeyK", {M::control, M::alt, M::shift}), I::meeting, std::nullopt, {}},
      // keys
      {keyed("F25", {M::control}), I::meeting, E::unsupportedKey, {}},
      {keyed("AltLeft", {M::control}), I::meeting, E::unsupportedKey, {}},
      {keyed("CapsLock", {M::control, M::alt}), I::meeting, E::unsupportedKey, {}},
      {keyed("AltRight", {M::control}), I::meeting, E::unsupportedKey, {}},
      // the right-Alt tap is bindable wherever it is the seeded dictation shortcut
      {keyed("AltRight"), I::voiceInput, std::nullopt, {}},
      {keyed("KeyK", {M::control, M::alt}), I::meeting, std::nullopt, {}},
      {keyed("F5", {M::alt}), I::voiceInput, std::nullopt, {}},
  };
  for (const auto platform : kOtherPlatforms) {
    for (const auto& c : cases) {
      const auto failure = ShortcutValidator::validate(c.chord, c.intent, platform, table);
      // An accepted chord is an empty optional. For a refused one the comparison also covers the
      // reason and the platform stored in the failure.
      const auto expected =
          c.error ? std::optional(ShortcutValidationFailure{*c.error, c.reason, platform})
                  : std::nullopt;
      EXPECT_EQ(failure, expected)
          << c.chord.toString().toStdString() << " on " << toText(platform).toStdString();
    }
  }
}

TEST(ShortcutValidator, RulesOnMacOS) {
  const BindingTable table = BindingTable{}.withChord(I::quickCapture, keyed("KeyM", {M::alt}));
  struct Case {
    StoredChord chord;
    std::optional<E> error;
    std::optional<QString> reason;
  };
  // Command counts as a modifier here, but the limit is tighter: Command+Shift+K passes with three
  // keys and Control+Option+Command+K fails with four, though four keys are allowed elsewhere. The
  // bare AltRight tap loses its exemption and fails as needsModifier. The reserved reason uses the
  // macOS spelling.
  const Case cases[] = {
      {keyed("KeyC", {M::meta}), E::reserved, "⌘ + C"},
      {keyed("PrintScreen", {M::meta}), std::nullopt, {}},
      {keyed("KeyC", {M::control}), std::nullopt, {}},
      {keyed("AltRight"), E::needsModifier, {}},
      {keyed("KeyK", {M::shift}), E::needsModifier, {}},
      {keyed("KeyK", {M::meta, M::shift}), std::nullopt, {}},
      {keyed("KeyK", {M::control, M::alt, M::meta}), E::tooManyKeys, {}},
      {keyed("KeyM", {M::alt}), E::alreadyInUse, {}},
      {keyed("Insert", {M::shift, M::meta}), std::nullopt, {}},
  };
  for (const auto& c : cases) {
    // The intent is fixed to meeting, which is why Alt+M, held by quickCapture, reports a
    // conflict.
    const auto failure = ShortcutValidator::validate(c.chord, I::meeting, P::macos, table);
    const auto expected =
        c.error ? std::optional(ShortcutValidationFailure{*c.error, c.reason, P::macos})
                : std::nullopt;
    EXPECT_EQ(failure, expected) << c.chord.toString().toStdString();
  }
}

TEST(ShortcutBindability, IsBindablePerPlatform) {
  struct Case {
    StoredChord chord;
    bool elsewhere;
    bool macos;
  };
  // No intent or table is passed in, so conflicts play no part. Rows that differ between the
  // columns show the platform rules: Meta+K satisfies the modifier rule on macOS alone,
  // Ctrl+Alt+Shift+K fits the key limit elsewhere but not there, and Ctrl+C is reserved elsewhere
  // but free on macOS. "Keyk" fails on both because key names are case-sensitive.
  const Case cases[] = {
      {keyed("AltRight"), true, false},
      {keyed("KeyK", {M::control, M::alt}), true, true},
      {keyed("KeyK", {M::meta}), false, true},
      {keyed("KeyC", {M::control}), false, true},
      {keyed("KeyC", {M::meta}), false, false},
      {keyed("KeyK"), false, false},
      {keyed("KeyK", {M::control, M::alt, M::shift}), true, false},
      {keyed("CapsLock", {M::control}), false, false},
      {keyed("PrintScreen", {M::control}), false, true},
      {keyed("Keyk", {M::control}), false, false},
      {{ChordKind::modifierOnly, std::nullopt, {M::control}}, false, false},
      {{ChordKind::singleModifier, QString("AltRight"), {}}, false, false},
  };
  for (const auto& c : cases) {
    for (const auto platform : kOtherPlatforms)
      EXPECT_EQ(ShortcutBindability::isBindable(c.chord, platform), c.elsewhere)
          << c.chord.toString().toStdString() << " on " << toText(platform).toStdString();
    EXPECT_EQ(ShortcutBindability::isBindable(c.chord, P::macos), c.macos)
        << c.chord.toString().toStdString() << " on macOS";
  }
}

TEST(ShortcutBindability, AltGrWarning) {
  // On many Windows layouts AltGr arrives as Ctrl+Alt, so such a chord can clash with typing a
  // character. An extra Shift does not lift the warning, while Alt alone does not raise it.
  EXPECT_TRUE(
      ShortcutBindability::warnsAboutAltGr(keyed("KeyK", {M::control, M::alt}), P::windows));
  EXPECT_TRUE(ShortcutBindability::warnsAboutAltGr(keyed("KeyK", {M::alt, M::control, M::shift}),
                                                   P::linux));
  EXPECT_FALSE(ShortcutBindability::warnsAboutAltGr(keyed("KeyK", {M::control, M::alt}), P::macos));
  EXPECT_FALSE(ShortcutBindability::warnsAboutAltGr(keyed("KeyK", {M::alt}), P::linux));
}

TEST(ReservedChords, ListsAndMembership) {
  // These totals change with any edit to the lists, so an accidental addition or removal fails
  // here even if no row below covers it.
  EXPECT_EQ(ReservedChords::enumeratedFor(P::windows).size(), 124);
  EXPECT_EQ(ReservedChords::enumeratedFor(P::linux).size(), 124);
  EXPECT_EQ(ReservedChords::enumeratedFor(P::macos).size(), 41);

  struct Case {
    HotkeyChord chord;
    bool elsewhere;
    bool macos;
  };
  // Modifier order within a row is irrelevant to membership. PrintScreen is reserved elsewhere
  // both bare and with three modifiers, and Space with Meta and Control is reserved in both
  // columns.
  const Case cases[] = {
      {{"KeyC", {M::control}}, true, false},
      {{"KeyG", {M::control}}, false, false},
      {{"KeyC", {M::meta}}, false, true},
      {{"Tab", {M::shift, M::alt}}, true, false},
      {{"Digit7", {M::shift, M::meta, M::control}}, true, false},
      {{"KeyM", {M::alt, M::meta}}, true, false},
      {{"Space", {M::meta, M::alt}}, false, true},
      {{"PrintScreen", {}}, true, false},
      {{"PrintScreen", {M::control, M::alt, M::shift}}, true, false},
      {{"Backspace", {M::alt}}, false, true},
      {{"Space", {M::meta, M::control}}, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReservedChords::isReserved(c.chord, P::linux), c.elsewhere)
        << c.chord.toString().toStdString();
    EXPECT_EQ(ReservedChords::isReserved(c.chord, P::macos), c.macos)
        << c.chord.toString().toStdString();
  }
  // The kind matters as well: a modifierCombo with the key and modifiers of Ctrl+C is not treated
  // as reserved, while the keyed form is.
  EXPECT_FALSE(ReservedChords::isReservedStored(
      {ChordKind::modifierCombo, QString("KeyC"), {M::control}}, P::windows));
  EXPECT_TRUE(ReservedChords::isReservedStored(keyed("KeyC", {M::control}), P::windows));
}

TEST(ShortcutValidationFailure, MessageKeysAndArguments) {
  struct Case {
    E error;
    const char* mac;
    const char* elsewhere;
  };
  // Just two errors have platform-specific text, matching the two rules that differ: which
  // modifiers are enough and how many keys are allowed. Linux shares the Windows wording in both
  // cases.
  const Case cases[] = {
      {E::reserved, "uiThisShortcutIsNotAllowed", "uiThisShortcutIsNotAllowed"},
      {E::alreadyInUse, "uiThisShortcutIsAlreadyInUse", "uiThisShortcutIsAlreadyInUse"},
      {E::needsModifier, "uiShortcutsMustIncludeAModifierKey", "uiShortcutsMustIncludeCtrlOrAlt"},
      {E::tooManyKeys, "uiShortcutsCanUseAtMost3Keys", "shortcutTooManyKeysWindowsMessage"},
      {E::unsupportedKey, "uiThisKeyCannotBeUsedAsAShortcut", "uiThisKeyCannotBeUsedAsAShortcut"},
      {E::unsupportedShape, "uiThisShortcutShapeIsNotSupported",
       "uiThisShortcutShapeIsNotSupported"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((ShortcutValidationFailure{c.error, std::nullopt, P::macos}.messageKey()), c.mac);
    EXPECT_EQ((ShortcutValidationFailure{c.error, std::nullopt, P::linux}.messageKey()),
              c.elsewhere);
    EXPECT_EQ((ShortcutValidationFailure{c.error, std::nullopt, P::windows}.messageKey()),
              c.elsewhere);
  }

  const ShortcutValidationFailure reserved{E::reserved, QString("Shift+Insert"), P::windows};
  EXPECT_EQ(reserved.messageArgs(),
            (LocalizedArgs{{"rejectionReason", LocalizedArg(QString("Shift+Insert"))}}));
  // A missing reason still produces the argument, with an empty string, so the message placeholder
  // is filled. Errors other than reserved, such as tooManyKeys below, carry no arguments.
  EXPECT_EQ((ShortcutValidationFailure{E::reserved, std::nullopt, P::linux}.messageArgs()),
            (LocalizedArgs{{"rejectionReason", LocalizedArg(QString())}}));
  EXPECT_TRUE(
      (ShortcutValidationFailure{E::tooManyKeys, std::nullopt, P::linux}.messageArgs()).isEmpty());
  EXPECT_EQ(reserved.message(),
            LocalizedMessage::keyed("uiThisShortcutIsNotAllowed", reserved.messageArgs()));
}

}  // namespace
}  // namespace orvane

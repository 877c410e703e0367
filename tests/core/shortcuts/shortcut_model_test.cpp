/*
 * Pins how shortcut values behave before anything is registered with the system. A stored chord
 * can hold shapes that no hotkey can express, so the tests follow it through equality, display and
 * the narrowing step to a registrable chord, then through the binding table that collects those
 * chords, and last through the rule that turns per-intent results into one runtime state. Most
 * tests run a table of cases through a single loop. They share no mutable state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <unordered_set>

#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/hotkey_registration_snapshot.h"
#include "core/src/shortcuts/shortcut_keyspace.h"
#include "tests/core/shortcuts/shortcut_test_values.h"

namespace orvane {
namespace {

using namespace shortcut_test;
using S = HotkeyRegistrationStatus;
using R = HotkeyRuntimeState;

TEST(StoredChord, EqualityAndHashIgnoreModifierOrderButNotMembersKindOrKey) {
  const StoredChord controlAlt = keyed("KeyK", {M::control, M::alt});
  const StoredChord altControl = keyed("KeyK", {M::alt, M::control});
  EXPECT_EQ(controlAlt, altControl);
  // Both hashes use the same seed, because equal values must hash equally only under one seed.
  EXPECT_EQ(qHash(controlAlt, 3), qHash(altControl, 3));
  // The set goes through std::hash instead of the seeded call above, and it collapses to one
  // element only if hash and equality agree.
  EXPECT_EQ((std::unordered_set<StoredChord>{controlAlt, altControl}).size(), 1u);

  EXPECT_NE(controlAlt, keyed("KeyK", {M::control}));
  EXPECT_NE(controlAlt, keyed("KeyL", {M::control, M::alt}));
  // Key and modifiers match here, so the kind alone has to make the two differ.
  EXPECT_NE(controlAlt,
            (StoredChord{ChordKind::modifierCombo, QString("KeyK"), {M::control, M::alt}}));
  EXPECT_EQ((StoredChord{ChordKind::modifierOnly, std::nullopt, {M::shift}}),
            (StoredChord{ChordKind::modifierOnly, std::nullopt, {M::shift}}));
  // A missing key and an empty key are distinct values; merging them would make a chord without a
  // key equal to one with a blank key.
  EXPECT_NE((StoredChord{ChordKind::keyed, std::nullopt, {}}), keyed(""));
}

TEST(StoredChord, RegistrableFormAndRightAltTap) {
  struct Case {
    StoredChord chord;
    std::optional<HotkeyChord> registrable;
    bool rightAltTap;
  };
  // Conversion needs both the keyed kind and a key, so Alt without a key gives nullopt, and so
  // does a singleModifier chord that names AltRight. The tap is narrower still: keyed AltRight
  // counts with no modifiers, but adding Alt leaves it registrable and no longer a tap.
  const Case cases[] = {
      {keyed("KeyK", {M::control}), HotkeyChord{"KeyK", {M::control}}, false},
      {keyed("AltRight"), HotkeyChord{"AltRight", {}}, true},
      {keyed("AltRight", {M::alt}), HotkeyChord{"AltRight", {M::alt}}, false},
      {{ChordKind::keyed, std::nullopt, {M::alt}}, std::nullopt, false},
      {{ChordKind::modifierOnly, std::nullopt, {M::alt}}, std::nullopt, false},
      {{ChordKind::singleModifier, QString("AltRight"), {}}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.chord.asHotkeyChord(), c.registrable) << c.chord.toString().toStdString();
    EXPECT_EQ(c.chord.isRightAltTap(), c.rightAltTap) << c.chord.toString().toStdString();
  }
}

TEST(StoredChord, DisplayNamesFollowThePlatformsOrderAndSpelling) {
  struct Case {
    StoredChord chord;
    HostPlatform platform;
    QString name;
  };
  // Modifiers are listed out of display order on purpose, since the output order must come from
  // the platform. Shift, Alt, Control on P::other prints as Ctrl+Alt+Shift+K, while macOS puts
  // Control, Option, Shift, Command in that order and joins them with spaces around the plus.
  const Case cases[] = {
      {keyed("KeyK", {M::meta, M::control}), P::windows, "Win+Ctrl+K"},
      {keyed("KeyK", {M::meta, M::control}), P::macos, "⌃ + ⌘ + K"},
      {keyed("KeyK", {M::meta, M::control}), P::linux, "Win+Ctrl+K"},
      {keyed("KeyM", {M::alt}), P::macos, "⌥ + M"},
      {keyed("KeyK", {M::shift, M::alt, M::control}), P::other, "Ctrl+Alt+Shift+K"},
      {keyed("KeyK", {M::shift, M::alt, M::control, M::meta}), P::macos, "⌃ + ⌥ + ⇧ + ⌘ + K"},
      {keyed("AltRight"), P::linux, "Right Alt"},
      {keyed("Numpad3", {M::control}), P::linux, "Ctrl+Num 3"},
      {{ChordKind::modifierOnly, std::nullopt, {M::control, M::shift}}, P::windows, "Ctrl+Shift"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.chord.displayName(c.platform), c.name);

  // The labeler receives the raw key "KeyK", not the fallback label "K", and modifiers do not pass
  // through it.
  const KeyLabeler label = [](const QString& key) { return "<" + key + ">"; };
  EXPECT_EQ(keyed("KeyK", {M::alt}).displayKeys(P::linux, label), (QStringList{"Alt", "<KeyK>"}));
}

TEST(ShortcutKeyspace, FallbackLabels) {
  // Input is trimmed first, so " KeyQ " gives "Q" and blank text gives "Key ?". A prefix is
  // dropped only when a single character follows it: "Numpad3" becomes "Num 3", but "Numpad10" and
  // "KeyAB" come back unchanged.
  const std::pair<QString, QString> cases[] = {
      {"AltRight", "Right Alt"}, {"KeyM", "M"},    {"Keym", "M"},      {"Digit5", "5"},
      {"Numpad3", "Num 3"},      {"   ", "Key ?"}, {"", "Key ?"},      {"KeyAB", "KeyAB"},
      {"Numpad10", "Numpad10"},  {"F5", "F5"},     {"Enter", "Enter"}, {"PageDown", "PageDown"},
      {" KeyQ ", "Q"},
  };
  for (const auto& [key, label] : cases)
    EXPECT_EQ(ShortcutKeyspace::fallbackLabel(key), label) << key.toStdString();
}

TEST(ShortcutKeyspace, LegalKeys) {
  // Pins the size of the set, so adding or removing a legal key means updating this number too.
  EXPECT_EQ(ShortcutKeyspace::legalKeys().size(), 106);
  for (const char* key : {"Space", "KeyZ", "Digit0", "F24", "Numpad9", "NumpadEnter", "Backquote",
                          "CapsLock", "PrintScreen", "ArrowLeft"})
    EXPECT_TRUE(ShortcutKeyspace::isLegalKey(QString(key))) << key;
  // Matching is case-sensitive and exact. AltRight is not a legal key even though its bare tap can
  // be bound, so the tap depends on a separate exception.
  for (const char* key : {"AltRight", "F25", "AltLeft", "keya", "Key", ""})
    EXPECT_FALSE(ShortcutKeyspace::isLegalKey(QString(key))) << key;
  EXPECT_FALSE(ShortcutKeyspace::isLegalKey(std::nullopt));
}

TEST(BindingTable, EditsKeepTheOtherIntentsAndTheTriggerMode) {
  // Hold differs from the default toggle, so an edit that reset the trigger would show up below.
  const BindingTable table =
      BindingTable{}.withBinding(I::meeting, bound(keyed("KeyM", {M::alt}), TriggerMode::hold));

  const BindingTable unbound = table.withChord(I::meeting, std::nullopt);
  // Clearing a chord keeps its trigger mode, and a leftover trigger does not count as a binding.
  // The edit returns a new table, so the source still has its chord.
  EXPECT_EQ(unbound.meeting, (ShortcutBinding{std::nullopt, TriggerMode::hold}));
  EXPECT_FALSE(unbound.hasAnyBinding());
  EXPECT_TRUE(table.hasAnyBinding());

  const BindingTable rebound = table.withChord(I::voiceInput, keyed("KeyV", {M::control, M::alt}));
  EXPECT_EQ(rebound.meeting, table.meeting);
  // The voice intent had no binding before, so it takes the toggle trigger of an empty one.
  EXPECT_EQ(rebound[I::voiceInput], bound(keyed("KeyV", {M::control, M::alt})));
  EXPECT_EQ(BindingTable{}, (BindingTable{{}, {}, {}}));
}

TEST(BindingTable, RegistrableBindingsLeaveOutUnboundAndUnregistrableChords) {
  // Fields are in the order voiceInput, meeting, quickCapture. The outer two hold chords that have
  // no registrable form, so just the meeting binding survives.
  const BindingTable table{
      bound({ChordKind::modifierOnly, std::nullopt, {M::alt}}),
      bound(keyed("KeyM", {M::alt})),
      bound({ChordKind::keyed, std::nullopt, {M::alt}}),
  };
  EXPECT_EQ(table.registrableBindings(),
            (QList<HotkeyBinding>{{I::meeting, HotkeyChord{"KeyM", {M::alt}}}}));
  EXPECT_EQ(seeds().registrableBindings(),
            (QList<HotkeyBinding>{{I::voiceInput, HotkeyChord{"AltRight", {}}},
                                  {I::meeting, HotkeyChord{"KeyM", {M::alt}}},
                                  {I::quickCapture, HotkeyChord{"KeyA", {M::alt}}}}));
}

TEST(ShortcutBinding, DiagnosticLabel) {
  EXPECT_EQ(ShortcutBinding{}.diagnosticLabel(P::linux), "off");
  EXPECT_EQ(bound(keyed("KeyM", {M::alt})).diagnosticLabel(P::windows), "Alt+M (toggle)");
  EXPECT_EQ(bound(keyed("KeyM", {M::alt}), TriggerMode::hold).diagnosticLabel(P::macos),
            "⌥ + M (hold)");
}

TEST(HotkeyRegistrationSnapshot, ResolveStateTakesTheFirstRuleThatApplies) {
  const auto status = [](I intent, S value) {
    return std::pair{intent, HotkeyIntentStatus{intent, value, std::nullopt, std::nullopt}};
  };
  using Statuses = std::map<ShortcutIntent, HotkeyIntentStatus>;
  struct Case {
    bool disabledThisLaunch;
    bool hasAnyBinding;
    bool killSwitch;
    Statuses statuses;
    R state;
  };
  // Rows follow the precedence: kill switch, disabled for this launch, no binding, then the
  // statuses. The second row sets all three flags and still reports the kill switch. With bindings
  // present, no registered status means blocked, even for an empty map; one registered and one
  // conflict means partial; all registered means running. The last row has no entry for meeting,
  // and an absent intent does not lower the state to partial.
  const Case cases[] = {
      {false, false, true, {}, R::disabledKillSwitch},
      {true, true, true, {status(I::meeting, S::registered)}, R::disabledKillSwitch},
      {true, true, false, {status(I::meeting, S::registered)}, R::disabledThisLaunch},
      {true, false, false, {}, R::disabledThisLaunch},
      {false, false, false, {status(I::meeting, S::registered)}, R::notNeeded},
      {false, true, false, {}, R::blocked},
      {false, true, false, {status(I::meeting, S::conflict)}, R::blocked},
      {false,
       true,
       false,
       {status(I::voiceInput, S::registered), status(I::meeting, S::conflict)},
       R::partial},
      {false,
       true,
       false,
       {status(I::voiceInput, S::registered), status(I::quickCapture, S::registered)},
       R::running},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HotkeyRegistrationSnapshot::resolveState(c.disabledThisLaunch, c.hasAnyBinding,
                                                       c.killSwitch, c.statuses),
              c.state);
  }
  EXPECT_EQ(HotkeyRegistrationSnapshot{}.state, R::notNeeded);
  EXPECT_TRUE(HotkeyRegistrationSnapshot{}.statuses.empty());
}

TEST(ShortcutEnums, ReadingWireNames) {
  EXPECT_EQ(fromWireName<ChordKind>(u"modifierCombo"), ChordKind::modifierCombo);
  // Wire names match by exact case, and an unknown or empty name gives nullopt instead of a
  // default.
  EXPECT_EQ(fromWireName<ChordKind>(u"Keyed"), std::nullopt);
  EXPECT_EQ(fromWireName<ChordKind>(u""), std::nullopt);
  EXPECT_EQ(fromWireName<NativeShortcutError>(u"staleRef"), NativeShortcutError::staleRef);
  EXPECT_EQ(fromWireName<NativeShortcutError>(u"nope"), std::nullopt);
  EXPECT_EQ(nativeShortcutHealthReasonFromWire(u"tapDropped"),
            NativeShortcutHealthReason::tapDropped);
  // Unlike fromWireName, this reader maps an unknown name to ok, so callers cannot tell the two
  // apart.
  EXPECT_EQ(nativeShortcutHealthReasonFromWire(u"nope"), NativeShortcutHealthReason::ok);
  EXPECT_EQ(toText(HotkeyRuntimeState::disabledThisLaunch),
            "HotkeyRuntimeState.disabledThisLaunch");
}

}  // namespace
}  // namespace orvane

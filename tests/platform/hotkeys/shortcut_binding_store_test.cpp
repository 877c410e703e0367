/*
 * Checks how the table of shortcuts is read from and written to the preferences as a JSON string.
 * Loading gives a table together with its origin, which tells whether it was seeded, read cleanly,
 * read with some entries dropped, or replaced after unreadable text. Helpers build documents in
 * which usually one entry varies, and matching expected tables. Further tests compare the saved
 * bytes, send tables through a save and a load, and ask the two questions answered from the
 * preferences alone: whether Fn is involved and whether the tap is switched off.
 */
#include <gtest/gtest.h>

#include "platform/src/hotkeys/shortcut_binding_store.h"
#include "tests/platform/hotkeys/shortcut_test_values.h"
#include "tests/support/platform/memory_native_preferences.h"

namespace orvane::platform {
namespace {

using namespace shortcut_test;
using engine::EncodableValue;
using O = BindingTableOrigin;
using Store = ShortcutBindingStore;

// The default table as the store writes it.
constexpr const char* kDefaultDocument =
    R"({"bindings":{"meeting":{"chord":{"kind":"modifierOnly","modifiers":["fn","shift"]},)"
    R"("trigger":"toggle"},"quickCapture":{"chord":{"keyCode":49,"kind":"keyed","modifiers":)"
    R"(["fn"]},"trigger":"toggle"},"voiceInput":{"chord":{"kind":"modifierOnly","modifiers":)"
    R"(["fn"]},"trigger":"toggle"}},"v":1})";

// A document whose voice input entry is `voice`; meeting is Option+Shift+Space and quick
// capture Control+Option+K unless given.
QString document(const QString& voice,
                 const QString& meeting =
                     R"({"chord":{"kind":"keyed","keyCode":49,"modifiers":["option","shift"]},)"
                     R"("trigger":"toggle"})",
                 const QString& quick =
                     R"({"chord":{"kind":"keyed","keyCode":40,"modifiers":["control","option"]},)"
                     R"("trigger":"toggle"})") {
  // All three texts go into one `arg` call, which fills the markers in a single pass, so a percent
  // sign inside an entry would not be taken for a marker.
  return QStringLiteral(R"({"v":1,"bindings":{"voiceInput":%1,"meeting":%2,"quickCapture":%3}})")
      .arg(voice, meeting, quick);
}

// Both values are raw JSON text rather than a number and a list, so that a case can write 49.5,
// 1e30, a quoted "40" or a string where the list belongs.
QString keyedEntry(const QString& keyCode, const QString& modifiers) {
  return QStringLiteral(R"({"chord":{"kind":"keyed","keyCode":%1,"modifiers":%2},)"
                        R"("trigger":"toggle"})")
      .arg(keyCode, modifiers);
}

// These two chords must stay equal to the default `meeting` and `quick` arguments of `document`,
// since the expected tables are built from them.
const Chord kMeeting = Chord::optionShiftSpace();
const Chord kQuick = keyed(kK, {M::control, M::option});

// The expected result for `document(voice)`: only the voice input varies. Passing nullopt with a
// trigger describes an entry that lost its chord but kept its mode.
BindingTable withVoice(std::optional<Chord> voice, TriggerMode trigger = TriggerMode::toggle) {
  BindingTable table = tableOf(voice, kMeeting, kQuick);
  table.voiceInput.trigger = trigger;
  return table;
}

// Damage is handled at two levels. Text that is no JSON object with a `bindings` object gives the
// whole preset and a backup; a bad entry merely loses its chord, the other entries stay, and the
// origin becomes `storedWithIssues`. A missing or unknown trigger falls back to toggle and keeps
// the chord.
TEST(ShortcutBindingStore, LoadsDamagedDocumentsTolerantly) {
  struct Case {
    const char* name;
    std::optional<EncodableValue> stored;
    Store::LoadResult expected;
    // Defaults to false, so rows leave it out unless the text must be copied to the backup key.
    bool backedUp = false;
  };
  // All rows of unreadable text share one outcome: the preset, the corruption origin and a backup
  // of the text. A value that is not a string is different: it counts as seeded and is not backed
  // up.
  const auto corrupt = [](const char* name, const char* text) {
    return Case{
        name, EncodableValue(text), {BindingTable::fnPreset(), O::recoveredFromCorruption}, true};
  };
  // Some rows depend on the order of the steps. Fn is taken off a keyed chord before the policy
  // judges it: Fn+Control with code 11 becomes Control with 11 and is accepted, while Fn+Command
  // with code 0 becomes Command with 0 and is refused. Fn+Space is exempt. Of two equal chords the
  // earlier entry wins, in the order voice input, meeting, quick capture, and the later one keeps
  // its trigger; Shift+Option equals Option+Shift. A missing quick capture gains Fn+Space without
  // counting as an issue, but a missing voice input is one.
  const Case cases[] = {
      {"nothing stored", std::nullopt, {BindingTable::fnPreset(), O::seeded}},
      {"not a string", EncodableValue(42), {BindingTable::fnPreset(), O::seeded}},
      corrupt("not JSON", "{\"v\":1,\"bindings\":"),
      corrupt("a top-level list", "[]"),
      corrupt("a top-level fragment", "\"bindings\""),
      corrupt("no bindings member", R"({"v":1})"),
      corrupt("bindings not an object", R"({"v":1,"bindings":[]})"),
      {"a clean document",
       document(keyedEntry("49", R"(["option"])")),
       {withVoice(Chord::optionSpace()), O::stored}},
      {"quick capture missing gains Fn+Space",
       QStringLiteral(R"({"bindings":{"voiceInput":%1,"meeting":{"chord":null,"trigger":"hold"}}})")
           .arg(keyedEntry("49", R"(["option"])")),
       {BindingTable{{Chord::optionSpace(), TriggerMode::toggle},
                     {std::nullopt, TriggerMode::hold},
                     {Chord::fnSpace(), TriggerMode::toggle}},
        O::stored}},
      {"voice input missing",
       QStringLiteral(R"({"bindings":{}})"),
       {BindingTable{{}, {}, {Chord::fnSpace(), TriggerMode::toggle}}, O::storedWithIssues}},
      {"entry not an object", document("[1]"), {withVoice(std::nullopt), O::storedWithIssues}},
      {"unbound by the user, hold kept",
       document(R"({"chord":null,"trigger":"hold"})"),
       {withVoice(std::nullopt, TriggerMode::hold), O::stored}},
      {"trigger missing",
       document(R"({"chord":{"kind":"modifierOnly","modifiers":["fn"]}})"),
       {withVoice(Chord::fnAlone()), O::storedWithIssues}},
      {"trigger unknown",
       document(R"({"chord":{"kind":"modifierOnly","modifiers":["fn"]},"trigger":"Hold"})"),
       {withVoice(Chord::fnAlone()), O::storedWithIssues}},
      {"chord missing",
       document(R"({"trigger":"hold"})"),
       {withVoice(std::nullopt, TriggerMode::hold), O::storedWithIssues}},
      {"unknown kind",
       document(R"({"chord":{"kind":"chord","keyCode":40},"trigger":"toggle"})"),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"bad modifier name",
       document(keyedEntry("40", R"(["control","alt"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"modifiers not a list",
       document(keyedEntry("40", R"("control")")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"modifiers absent",
       document(R"({"chord":{"kind":"keyed","keyCode":40},"trigger":"toggle"})"),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"empty modifiers",
       document(keyedEntry("40", "[]")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"repeated modifiers collapse",
       document(keyedEntry("0", R"(["control","control","option"])")),
       {withVoice(keyed(kA, {M::control, M::option})), O::stored}},
      {"fractional key code",
       document(keyedEntry("49.5", R"(["option"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"whole real key code",
       document(keyedEntry("0.0", R"(["control","option"])")),
       {withVoice(keyed(kA, {M::control, M::option})), O::stored}},
      {"key code beyond 64 bits",
       document(keyedEntry("1e30", R"(["control"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"key code beyond 64 bits, unsigned",
       document(keyedEntry("18446744073709551615", R"(["control"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"huge key code",
       document(keyedEntry("99999999999", R"(["control"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"negative key code",
       document(keyedEntry("-1", R"(["control"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"key code as text",
       document(keyedEntry("\"40\"", R"(["control"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"Fn stripped from a keyed chord",
       document(keyedEntry("11", R"(["fn","control"])")),
       {withVoice(keyed(11, {M::control})), O::stored}},
      {"Fn stripped, then reserved",
       document(keyedEntry("0", R"(["fn","command"])")),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"Fn+Space keeps its Fn",
       document(keyedEntry("49", R"(["fn"])")),
       {withVoice(Chord::fnSpace()), O::stored}},
      {"Fn with Control",
       document(R"({"chord":{"kind":"modifierOnly","modifiers":)"
                R"(["fn","control"]},"trigger":"toggle"})"),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"right Option alone",
       document(R"({"chord":{"kind":"singleModifier","keyCode":61},"trigger":"hold"})"),
       {withVoice(Chord::singleModifier(kRightOption), TriggerMode::hold), O::stored}},
      {"right Shift alone",
       document(R"({"chord":{"kind":"singleModifier","keyCode":60},"trigger":"toggle"})"),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"combo with Fn",
       document(R"({"chord":{"kind":"modifierCombo","modifiers":["fn","shift"]},)"
                R"("trigger":"toggle"})"),
       {withVoice(std::nullopt), O::storedWithIssues}},
      {"meeting duplicates voice input",
       document(keyedEntry("49", R"(["option","shift"])"),
                R"({"chord":{"kind":"keyed","keyCode":49,"modifiers":["shift","option"]},)"
                R"("trigger":"hold"})"),
       {BindingTable{{kMeeting, TriggerMode::toggle},
                     {std::nullopt, TriggerMode::hold},
                     {kQuick, TriggerMode::toggle}},
        O::storedWithIssues}},
      {"quick capture duplicates meeting",
       document(R"({"chord":null,"trigger":"toggle"})",
                keyedEntry("40", R"(["control","option"])")),
       {BindingTable{{}, {kQuick, TriggerMode::toggle}, {}}, O::storedWithIssues}},
  };
  for (const auto& c : cases) {
    MemoryNativePreferences preferences;
    // For "nothing stored" the key is left unset, so that the load meets an absent value and not
    // an empty one.
    if (c.stored)
      preferences.setValue(Store::defaultsKey, *c.stored);
    EXPECT_EQ(Store::load(preferences, ShortcutPolicy::macOSDefault()), c.expected) << c.name;
    // The table key is never rewritten; only unreadable text is kept aside.
    EXPECT_EQ(preferences.value(Store::defaultsKey), c.stored) << c.name;
    // Expects nothing under the backup key unless the row is marked, so a backup made for a merely
    // damaged entry would fail too.
    EXPECT_EQ(preferences.value(Store::corruptBackupKey),
              c.backedUp ? c.stored : std::optional<EncodableValue>())
        << c.name;
  }
}

// Comparing the whole string fixes the order of members, the spacing and which members are left
// out: a `modifierOnly` chord has no `keyCode`. The load afterwards must report `stored`, which
// shows that the store's own output raises no issue.
TEST(ShortcutBindingStore, SavesTheDefaultDocumentByteForByte) {
  MemoryNativePreferences preferences;
  Store::save(BindingTable::fnPreset(), preferences);
  EXPECT_EQ(preferences.value(Store::defaultsKey), EncodableValue(kDefaultDocument));
  EXPECT_EQ(Store::load(preferences, ShortcutPolicy::macOSDefault()),
            (Store::LoadResult{BindingTable::fnPreset(), O::stored}));
}

// The two tables cover the five chord kinds and an unbound entry that keeps its hold trigger. The
// origin is compared as well, so a chord that is written but then refused by the policy on loading
// would fail.
TEST(ShortcutBindingStore, EveryChordShapeSurvivesARoundTrip) {
  const BindingTable tables[] = {
      {{Chord::singleModifier(kRightOption), TriggerMode::hold},
       {Chord::modifierCombo({M::command, M::control}), TriggerMode::toggle},
       {keyed(kK, {M::shift, M::control}), TriggerMode::hold}},
      {{std::nullopt, TriggerMode::hold}, {Chord::fnShift(), TriggerMode::hold}, {}},
  };
  for (const auto& table : tables) {
    MemoryNativePreferences preferences;
    Store::save(table, preferences);
    // The saved document is added to the failure message, to show whether the writing or the
    // reading lost something.
    EXPECT_EQ(Store::load(preferences, ShortcutPolicy::macOSDefault()),
              (Store::LoadResult{table, O::stored}))
        << preferences.value(Store::defaultsKey)->toString().toStdString();
  }
  // Modifiers are written in display order, each once.
  MemoryNativePreferences preferences;
  // The modifiers are given as Shift, Control and expected as control, shift, so the order of the
  // input does not affect the saved text.
  Store::save(tableOf(keyed(kK, {M::shift, M::control}), std::nullopt, std::nullopt), preferences);
  EXPECT_TRUE(preferences.value(Store::defaultsKey)
                  ->toString()
                  .contains(R"("modifiers":["control","shift"])"));
}

// An absent or unreadable table counts as involving Fn, because the preset that would replace it
// uses Fn. The kill switch is on for true and for the number 1, but not for the text "true", and
// is off when absent.
TEST(ShortcutBindingStore, LaunchQueries) {
  struct Case {
    const char* name;
    std::optional<EncodableValue> table;
    std::optional<EncodableValue> killSwitch;
    bool involvesFn;
    bool tapDisabled;
  };
  // In the row with a damaged entry the voice input is `{}` and drops out, but the meeting is
  // Fn+Space, so the answer is still true. The row without Fn has to name no Fn chord in any of
  // its three entries.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, true, false},
      {"unreadable table", EncodableValue("{"), EncodableValue(false), true, false},
      {"the default table", EncodableValue(kDefaultDocument), EncodableValue(true), true, true},
      {"no Fn chord", document(keyedEntry("49", R"(["option"])")), std::nullopt, false, false},
      {"Fn left after a damaged entry", document("{}", keyedEntry("49", R"(["fn"])")),
       EncodableValue(1), true, true},
      {"kill switch of another kind", std::nullopt, EncodableValue("true"), true, false},
  };
  for (const auto& c : cases) {
    MemoryNativePreferences preferences;
    if (c.table)
      preferences.setValue(Store::defaultsKey, *c.table);
    // The switch has a key of its own and is set independently of the table, so a broken table and
    // a switch can be combined in one row.
    if (c.killSwitch)
      preferences.setValue(Store::tapKillSwitchKey, *c.killSwitch);
    EXPECT_EQ(Store::preflightInvolvesFn(preferences), c.involvesFn) << c.name;
    EXPECT_EQ(Store::isTapDisabledByKillSwitch(preferences), c.tapDisabled) << c.name;
  }
}

}  // namespace
}  // namespace orvane::platform

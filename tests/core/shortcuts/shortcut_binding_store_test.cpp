/*
 * Checks how the shortcut binding table is read from JSON text, written back and kept in a
 * settings store. The decoder is fed hand-made documents first, from unreadable ones that give way
 * to the seeds to readable ones that lose single entries. Round trips then tie the encoder to the
 * decoder, and load and save are run on a store in memory and on a real file. The origin in each
 * load result tells which of these paths was taken. The last test covers the switches that turn
 * the shortcuts off.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/settings/json_file_settings_store.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/shortcuts/shortcut_binding_store.h"
#include "core/src/shortcuts/shortcut_state_exception.h"
#include "tests/core/shortcuts/shortcut_test_values.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace shortcut_test;
using O = ShortcutBindingOrigin;

// The document and its backup live under separate keys, so an unreadable text can be kept while
// the main key is rewritten.
const QString kBindings = "lumeth.shortcuts.bindings.v2";
const QString kBackup = "lumeth.shortcuts.bindings.backup.v2";

// A document with the given body for "bindings".
QString document(const QString& bindings, const QString& head = R"("keyspace":"w3c-code","v":2)") {
  // The head follows the bindings, which gives the same key order as the encoder. A test replaces
  // the head to change or leave out the keyspace or the version.
  return R"({"bindings":)" + bindings + "," + head + "}";
}

const QString kAltM = R"({"key":"KeyM","kind":"keyed","modifiers":["alt"]})";
// The modifiers stand here in the opposite order to the one the encoder writes, so reading them
// must not depend on order.
const QString kCtrlAltK = R"({"key":"KeyK","kind":"keyed","modifiers":["alt","control"]})";

// Both arguments are raw JSON, so a text value needs its own quotes; this lets a case pass null, a
// number or a list where another type is expected.
QString entry(const QString& chord, const QString& trigger = R"("toggle")") {
  return R"({"chord":)" + chord + R"(,"trigger":)" + trigger + "}";
}

struct DecodeCase {
  const char* name;
  QString raw;
  BindingTable table;
  ShortcutBindingOrigin origin;
};

// Decodes one case and compares the table, the origin and the calls of the corruption callback,
// with the case name in each message.
void expectDecodes(const DecodeCase& c, HostPlatform platform = P::linux) {
  QStringList corrupt;
  const auto result = ShortcutBindingStore::decode(
      c.raw, [&corrupt](const QString& raw) { corrupt.append(raw); }, platform);
  EXPECT_EQ(result.table, c.table) << c.name;
  EXPECT_EQ(result.origin, c.origin) << c.name;
  // The callback must run exactly once, with the unchanged text, when the document is given up as
  // corrupt. A readable document with damaged entries must not trigger it, since its text is not
  // backed up.
  const bool expectCorrupt = c.origin == O::recoveredFromCorruption;
  EXPECT_EQ(corrupt, expectCorrupt ? QStringList{c.raw} : QStringList{}) << c.name;
}

TEST(ShortcutBindingStore, UnreadableDocumentsAreReplacedByTheSeeds) {
  // The version has to be a whole JSON number: 2.0 and the text "2" are refused although both look
  // like 2, and so is the older version 1. In each case the whole table is replaced by the seeds,
  // not just the part that could not be read.
  const DecodeCase cases[] = {
      {"not JSON", "{bindings", seeds(), O::recoveredFromCorruption},
      {"empty text", "", seeds(), O::recoveredFromCorruption},
      {"array", "[1,2]", seeds(), O::recoveredFromCorruption},
      {"version 1", document("{}", R"("keyspace":"w3c-code","v":1)"), seeds(),
       O::recoveredFromCorruption},
      {"version 2.0", document("{}", R"("keyspace":"w3c-code","v":2.0)"), seeds(),
       O::recoveredFromCorruption},
      {"version as text", document("{}", R"("keyspace":"w3c-code","v":"2")"), seeds(),
       O::recoveredFromCorruption},
      {"no version", document("{}", R"("keyspace":"w3c-code")"), seeds(),
       O::recoveredFromCorruption},
      {"bindings a list", document("[]"), seeds(), O::recoveredFromCorruption},
      {"no bindings", R"({"keyspace":"w3c-code","v":2})", seeds(), O::recoveredFromCorruption},
  };
  for (const auto& c : cases)
    expectDecodes(c);
}

TEST(ShortcutBindingStore, DamagedEntriesAreDroppedWithAnIssue) {
  // Takes the intents as voice input, meeting, quick capture, but writes them in alphabetical
  // order of their JSON names; mind this when adding a case.
  const auto all = [](const QString& voice, const QString& meeting, const QString& quick) {
    return document(R"({"meeting":)" + meeting + R"(,"quickCapture":)" + quick +
                    R"(,"voiceInput":)" + voice + "}");
  };
  const QString off = entry("null");
  // The trigger is left at its default, toggle. Cases with a bad or absent trigger expect this
  // table, so the chord survives and only the mode falls back.
  const BindingTable altMForMeeting = BindingTable{}.withChord(I::meeting, keyed("KeyM", {M::alt}));
  // A document that can be read keeps its sound entries, and a damaged one becomes unbound instead
  // of taking its seed. Quick capture is the exception when its entry is absent: it gets Alt+A and
  // the origin stays stored. A wrong or absent keyspace empties the whole table. When a chord
  // occurs twice, voice input wins over meeting and meeting over quick capture. With Alt+M in all
  // three, meeting loses the chord but keeps its hold mode, while quick capture falls back to an
  // empty binding.
  const DecodeCase cases[] = {
      {"other keyspace", document("{}", R"("keyspace":"dom-key","v":2)"), BindingTable{},
       O::storedWithIssues},
      {"no keyspace", document(R"({"meeting":)" + entry(kAltM) + "}", R"("v":2)"), BindingTable{},
       O::storedWithIssues},
      {"version 3 read like 2",
       document(R"({"meeting":)" + entry(kAltM) + R"(,"quickCapture":)" + off +
                    R"(,"voiceInput":)" + off + "}",
                R"("keyspace":"w3c-code","v":3)"),
       altMForMeeting, O::stored},
      {"quick capture missing: seeded without an issue",
       document(R"({"meeting":)" + off + R"(,"voiceInput":)" + off + "}"),
       BindingTable{}.withChord(I::quickCapture, keyed("KeyA", {M::alt})), O::stored},
      {"quick capture null", all(off, off, "null"), BindingTable{}, O::storedWithIssues},
      {"voice input missing", document(R"({"meeting":)" + off + R"(,"quickCapture":)" + off + "}"),
       BindingTable{}, O::storedWithIssues},
      {"entry not an object", all("[]", off, off), BindingTable{}, O::storedWithIssues},
      {"unknown trigger", all(off, entry(kAltM, R"("press")"), off), altMForMeeting,
       O::storedWithIssues},
      {"trigger not text", all(off, entry(kAltM, "1"), off), altMForMeeting, O::storedWithIssues},
      {"no trigger", all(off, R"({"chord":)" + kAltM + "}", off), altMForMeeting,
       O::storedWithIssues},
      {"null chord in hold mode", all(off, entry("null", R"("hold")"), off),
       BindingTable{}.withBinding(I::meeting, ShortcutBinding{std::nullopt, TriggerMode::hold}),
       O::stored},
      {"no chord", all(off, R"({"trigger":"hold"})", off),
       BindingTable{}.withBinding(I::meeting, ShortcutBinding{std::nullopt, TriggerMode::hold}),
       O::storedWithIssues},
      {"chord not an object", all(off, entry(R"("KeyM")"), off), BindingTable{},
       O::storedWithIssues},
      {"unknown modifier",
       all(off, entry(R"({"key":"KeyM","kind":"keyed","modifiers":["hyper"]})"), off),
       BindingTable{}, O::storedWithIssues},
      {"modifiers a single text",
       all(off, entry(R"({"key":"KeyM","kind":"keyed","modifiers":"alt"})"), off), BindingTable{},
       O::storedWithIssues},
      {"kind unknown", all(off, entry(R"({"key":"KeyM","kind":"Keyed","modifiers":["alt"]})"), off),
       BindingTable{}, O::storedWithIssues},
      {"kind not text", all(off, entry(R"({"key":"KeyM","kind":0,"modifiers":["alt"]})"), off),
       BindingTable{}, O::storedWithIssues},
      {"keyed without a key", all(off, entry(R"({"kind":"keyed","modifiers":["alt"]})"), off),
       BindingTable{}, O::storedWithIssues},
      {"modifier-only shape is never bindable",
       all(off, entry(R"({"kind":"modifierOnly","modifiers":["alt","shift"]})"), off),
       BindingTable{}, O::storedWithIssues},
      {"reserved Ctrl+C",
       all(off, entry(R"({"key":"KeyC","kind":"keyed","modifiers":["control"]})"), off),
       BindingTable{}, O::storedWithIssues},
      {"modifiers absent: no modifier, unbindable",
       all(off, entry(R"({"key":"KeyM","kind":"keyed"})"), off), BindingTable{},
       O::storedWithIssues},
      {"modifiers null and the right-Alt tap",
       all(entry(R"({"key":"AltRight","kind":"keyed","modifiers":null})"), off, off),
       BindingTable{}.withChord(I::voiceInput, keyed("AltRight")), O::stored},
      {"all three Alt+M: voice input keeps it",
       all(entry(kAltM), entry(kAltM, R"("hold")"), entry(kAltM, R"("hold")")),
       BindingTable{}
           .withChord(I::voiceInput, keyed("KeyM", {M::alt}))
           .withBinding(I::meeting, ShortcutBinding{std::nullopt, TriggerMode::hold}),
       O::storedWithIssues},
      {"quick capture equal to meeting", all(off, entry(kCtrlAltK), entry(kCtrlAltK, R"("hold")")),
       BindingTable{}.withChord(I::meeting, keyed("KeyK", {M::control, M::alt})),
       O::storedWithIssues},
  };
  for (const auto& c : cases)
    expectDecodes(c);
}

TEST(ShortcutBindingStore, EncodesACompactDocumentInKeyOrder) {
  // The comparison is on exact text: no white space, object keys in alphabetical order, and an
  // empty modifier list written as [] for the right-Alt tap.
  EXPECT_EQ(ShortcutBindingStore::encode(seeds()),
            R"({"bindings":{"meeting":{"chord":{"key":"KeyM","kind":"keyed","modifiers":["alt"]},)"
            R"("trigger":"toggle"},"quickCapture":{"chord":{"key":"KeyA","kind":"keyed",)"
            R"("modifiers":["alt"]},"trigger":"toggle"},"voiceInput":{"chord":{"key":"AltRight",)"
            R"("kind":"keyed","modifiers":[]},"trigger":"toggle"}},"keyspace":"w3c-code","v":2})");

  // The modifiers are given as meta, shift, alt, control and must come out as control, alt, shift,
  // meta. An unbound intent is still written, with a null chord and its trigger mode, so hold is
  // not lost while nothing is bound.
  const BindingTable table =
      BindingTable{}
          .withBinding(I::meeting, ShortcutBinding{std::nullopt, TriggerMode::hold})
          .withChord(I::quickCapture, keyed("KeyK", {M::meta, M::shift, M::alt, M::control}));
  EXPECT_EQ(ShortcutBindingStore::encode(table),
            R"({"bindings":{"meeting":{"chord":null,"trigger":"hold"},"quickCapture":{"chord":)"
            R"({"key":"KeyK","kind":"keyed","modifiers":["control","alt","shift","meta"]},)"
            R"("trigger":"toggle"},"voiceInput":{"chord":null,"trigger":"toggle"}},)"
            R"("keyspace":"w3c-code","v":2})");
}

// The seeds must survive their own round trip: a seed that the decoder refuses would be lost
// from the second start on.
TEST(ShortcutBindingStore, EveryPlatformsSeedsRoundTripAsStored) {
  // macOS is absent from this list because asking for its preset throws; a later test covers that.
  for (const auto platform : {P::windows, P::linux, P::other, P::ios, P::android}) {
    const BindingTable seeded = ShortcutBindingStore::presetFor(platform);
    EXPECT_EQ(seeded, seeds());
    // No corruption callback is given, so a seed the decoder cannot take shows up only in the
    // table and origin checked below.
    const auto decoded =
        ShortcutBindingStore::decode(ShortcutBindingStore::encode(seeded), {}, platform);
    EXPECT_EQ(decoded.table, seeded) << toText(platform).toStdString();
    EXPECT_EQ(decoded.origin, O::stored) << toText(platform).toStdString();
  }
}

TEST(ShortcutBindingStore, TablesOfBindableDistinctChordsRoundTrip) {
  // The tables cover the empty one, a full one that mixes both trigger modes, and one with a
  // single bound intent. Their chords are all different, because the decoder would drop a repeated
  // one and the round trip would not give the same table.
  const BindingTable tables[] = {
      BindingTable{},
      BindingTable{bound(keyed("Space", {M::control, M::alt}), TriggerMode::hold),
                   bound(keyed("F7", {M::alt, M::shift})),
                   bound(keyed("NumpadEnter", {M::control, M::alt, M::meta}), TriggerMode::hold)},
      BindingTable{}.withChord(I::meeting, keyed("Backquote", {M::control, M::alt})),
  };
  for (const auto& table : tables) {
    const auto decoded =
        ShortcutBindingStore::decode(ShortcutBindingStore::encode(table), {}, P::linux);
    EXPECT_EQ(decoded, (ShortcutBindingLoadResult{table, O::stored}));
  }
}

TEST(ShortcutBindingStore, LoadSeedsWithoutWritingAndBacksUpAnUnreadableDocument) {
  MemorySettingsStore store;
  // With nothing stored, load hands out the seeds but leaves the writing to its caller, which the
  // next check on the key confirms.
  EXPECT_EQ(ShortcutBindingStore::load(store, P::linux),
            (ShortcutBindingLoadResult{seeds(), O::seeded}));
  EXPECT_FALSE(store.contains(kBindings));

  // Text that is no JSON gives the seeds as well, but with another origin, and the text is copied
  // to the backup key first. The main key keeps it until someone saves.
  store.setString(kBindings, "garbage");
  EXPECT_EQ(ShortcutBindingStore::load(store, P::linux),
            (ShortcutBindingLoadResult{seeds(), O::recoveredFromCorruption}));
  EXPECT_EQ(store.getString(kBackup), "garbage");
  EXPECT_EQ(store.getString(kBindings), "garbage");  // replaced by whoever saves the seeds

  store.setString(kBindings, document("{}", R"("keyspace":"other","v":2)"));
  // Removes the backup left by the step before; otherwise the last check could not show that a
  // document with mere issues makes no new backup.
  store.setString(kBackup, std::nullopt);
  EXPECT_EQ(ShortcutBindingStore::load(store, P::linux).origin, O::storedWithIssues);
  EXPECT_FALSE(store.contains(kBackup));
}

// On macOS asking for the preset or loading throws, while saving returns quietly and changes
// nothing.
TEST(ShortcutBindingStore, MacOSHasNoSeedsAndWritesNothing) {
  MemorySettingsStore store;
  EXPECT_THROW(ShortcutBindingStore::presetFor(P::macos), ShortcutStateException);
  EXPECT_THROW(ShortcutBindingStore::load(store, P::macos), ShortcutStateException);
  // On the other path this text would be copied to the backup key. Here load has to throw before
  // it touches the store, so no backup may appear.
  store.setString(kBindings, "garbage");
  EXPECT_THROW(ShortcutBindingStore::load(store, P::macos), ShortcutStateException);
  EXPECT_FALSE(store.contains(kBackup));
  // The unreadable text is still there afterwards, which shows that the save was skipped and not
  // merely delayed.
  ShortcutBindingStore::save(seeds(), store, P::macos);
  EXPECT_EQ(store.getString(kBindings), "garbage");

  // EXPECT_THROW cannot look at the message, so the call is made again and the exception is caught
  // by hand.
  try {
    ShortcutBindingStore::presetFor(P::macos);
  } catch (const ShortcutStateException& error) {
    EXPECT_TRUE(error.message().startsWith(
        "ShortcutBindingStore.presetFor(macos) is not a thing: the binding table is native-owned"));
  }
}

// The settings file in a real folder: saved, re-opened and loaded back.
TEST(ShortcutBindingStore, SavedTableSurvivesAReopenedSettingsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = settingsFilePathIn(dir.path());
  // Differs from the seeds in the meeting chord, so a reopened file that fell back to the seeds
  // would fail the comparison.
  const BindingTable table = seeds().withChord(I::meeting, keyed("KeyK", {M::control, M::alt}));
  {
    // The inner block limits the first store to these steps, and the file is then opened anew to
    // show that the data came from disk.
    auto store = test::runTask(JsonFileSettingsStore::open(path));
    store->setString(kBindings, "{broken");
    // Load has to come before save: it is the load that copies the broken text to the backup, and
    // the save then replaces that text under the main key.
    EXPECT_EQ(ShortcutBindingStore::load(*store, P::linux).origin, O::recoveredFromCorruption);
    ShortcutBindingStore::save(table, *store, P::linux);
    // The flush is waited for, so that both keys are in the file before it is opened a second
    // time.
    test::runTask(store->flush());
  }
  auto reopened = test::runTask(JsonFileSettingsStore::open(path));
  EXPECT_EQ(ShortcutBindingStore::load(*reopened, P::linux),
            (ShortcutBindingLoadResult{table, O::stored}));
  EXPECT_EQ(reopened->getString(kBackup), "{broken");
}

TEST(ShortcutBindingStore, KillSwitchFromPreferenceEnvironmentOrFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A null pointer leaves the variable unset, while "" sets it to an empty value; both must leave
  // the shortcuts on.
  const auto env = [](const char* value) {
    QProcessEnvironment environment;
    if (value)
      environment.insert("ORVANE_DISABLE_HOTKEYS", value);
    return environment;
  };
  MemorySettingsStore store;
  // The baseline: no setting, no variable and no marker file, although the folder exists.
  EXPECT_FALSE(ShortcutBindingStore::isTapDisabledByKillSwitch(store, dir.path(), env(nullptr)));

  struct EnvCase {
    const char* value;
    bool on;
  };
  // The value is trimmed and compared without regard to case, so " Yes " and "ON" count. Only 1,
  // true, yes and on switch the shortcuts off here; the short form y does not.
  const EnvCase envCases[] = {{"1", true},      {"true", true}, {" Yes ", true}, {"ON", true},
                              {"\ton\n", true}, {"2", false},   {"no", false},   {"", false},
                              {"y", false},     {"0", false}};
  for (const auto& c : envCases)
    EXPECT_EQ(ShortcutBindingStore::isTapDisabledByKillSwitch(store, dir.path(), env(c.value)),
              c.on)
        << c.value;

  store.setBool("lumeth.shortcuts.disable-tap", true);
  EXPECT_TRUE(ShortcutBindingStore::isTapDisabledBySetting(store));
  // The folder path is empty and the variable unset, so the stored preference alone decides this
  // answer.
  EXPECT_TRUE(ShortcutBindingStore::isTapDisabledByKillSwitch(store, "", env(nullptr)));
  // The preference goes back to false, or the marker file checks below would pass without looking
  // at the file.
  store.setBool("lumeth.shortcuts.disable-tap", false);
  EXPECT_FALSE(ShortcutBindingStore::isTapDisabledBySetting(store));

  // The file is created and closed with nothing in it; its presence in the folder is what counts,
  // not its content.
  QFile marker(QDir(dir.path()).filePath("disable-hotkeys"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  EXPECT_TRUE(ShortcutBindingStore::isTapDisabledByKillSwitch(store, dir.path(), env(nullptr)));
  // The marker still exists, but an empty path names no folder, and neither that nor a folder that
  // does not exist may count as a switch or raise an error.
  EXPECT_FALSE(ShortcutBindingStore::isTapDisabledByKillSwitch(store, "", env(nullptr)));
  EXPECT_FALSE(ShortcutBindingStore::isTapDisabledByKillSwitch(
      store, QDir(dir.path()).filePath("missing"), env(nullptr)));
}

}  // namespace
}  // namespace orvane

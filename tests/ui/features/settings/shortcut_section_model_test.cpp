// The shortcut group's model: the chord menus, the section hint, the warning lines and the dot.
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "ui/features/settings/shortcut_section_model.h"

namespace orvane {
namespace {

using M = HotkeyModifier;

// Built on first use and kept until the program ends, so the reference stays valid for every test.
const AppL10n& en() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}

// Puts the state's wire name in the text. A hint reading "off because disabledKillSwitch"
// therefore proves that the model called this function with the right state.
QString escapeHatch(HotkeyRuntimeState state) {
  return QStringLiteral("off because ") + toWireName(state);
}

// The common starting point: a local table, shortcuts running, and no failure, capture or
// registration status. Each test then sets only the inputs it is about, so a line or hint in the
// result can be traced to them.
ShortcutSectionInputs localInputs(BindingTable table, HostPlatform platform = HostPlatform::linux) {
  ShortcutSectionInputs inputs;
  inputs.platform = platform;
  inputs.table = std::move(table);
  inputs.runtimeState = HotkeyRuntimeState::running;
  inputs.escapeHatch = escapeHatch;
  return inputs;
}

// Rows come out in this order: voice input at 0, meeting at 1, quick capture at 2. The tests index
// the model's rows by these positions. Each chord is a preset of its intent and none combines Ctrl
// with Alt, so the table by itself causes no custom hint and no AltGr line.
BindingTable defaultTable() {
  return BindingTable{ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
                      ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyM"), {M::alt})},
                      ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyA"), {M::alt})}};
}

KeyCapToken literal(const char* text) {
  return KeyCapToken{KeyCapTokenKind::literal, QString::fromUtf8(text), 0};
}

// A preset with a single cap, so its menu label is simply the given text.
NativePresetOption preset(const char* ref, const char* label) {
  return NativePresetOption{QString::fromUtf8(ref), {literal(label)}, {}, false};
}

// An empty ref means that nothing is bound. The label is then ignored and the binding keeps no
// caps.
NativeShortcutBinding nativeBinding(std::optional<QString> ref, const char* label = "") {
  NativeShortcutBinding binding;
  // The argument has been moved from after this line, so the check below reads the binding's own
  // ref.
  binding.ref = std::move(ref);
  if (binding.ref)
    binding.displayTokens = {literal(label)};
  return binding;
}

// A flat form of a menu entry that can be compared and printed. The defaults let an expected list
// say {"F5", 1} for an entry that is enabled and not checked.
struct MenuEntry {
  QString label;
  int value = 0;
  bool checked = false;
  bool enabled = true;
  bool operator==(const MenuEntry&) const = default;
};

// Keeps the order and the separators, so a comparison also fails when an entry is in the wrong
// place or a separator is missing.
QList<MenuEntry> entriesOf(const ChordMenuModel& menu) {
  QList<MenuEntry> out;
  for (const OrvaneMenuEntry<int>& entry : menu.entries) {
    // The entry is a variant, and whatever is not an option is written as the separator row. That
    // row has to stay equal to kSeparator below.
    if (const auto* option = std::get_if<OrvaneMenuOption<int>>(&entry))
      out << MenuEntry{option->label, option->value, option->marked, option->enabled};
    else
      out << MenuEntry{QStringLiteral("---"), 0, false, false};
  }
  return out;
}

// GoogleTest finds this by argument lookup and uses it in failure messages, where a checked entry
// reads "Right Alt=0 checked".
void PrintTo(const MenuEntry& entry, std::ostream* os) {
  *os << entry.label.toStdString() << "=" << entry.value << (entry.checked ? " checked" : "")
      << (entry.enabled ? "" : " disabled");
}

const MenuEntry kSeparator{QStringLiteral("---"), 0, false, false};
// The other options are numbered from 0 upwards, so -1 cannot collide with one of them however
// long the preset list is.
const MenuEntry kCustom{QStringLiteral("Custom shortcut…"), -1, false, true};

// ---- Local menus ----------------------------------------------------------------------------

struct LocalMenuCase {
  const char* name;
  ShortcutIntent intent;
  // Empty when the intent has no chord, in which case Off is the entry to be checked.
  std::optional<StoredChord> current;
  QList<MenuEntry> expected;
};

class LocalMenuTest : public ::testing::TestWithParam<LocalMenuCase> {};

// Compares the whole menu, so the labels, values, check mark and order are all fixed by the
// expected list.
TEST_P(LocalMenuTest, ListsThePresetsWithTheCurrentChordChecked) {
  const LocalMenuCase& c = GetParam();
  const ChordMenuModel menu =
      localChordMenu(c.intent, c.current, HostPlatform::linux, {}, en(), true);
  EXPECT_EQ(entriesOf(menu), c.expected);
  EXPECT_FALSE(menu.native);
}

// Values follow the position in the menu. A current chord that is a preset is checked where it
// stands, as Right Alt is at 0. A custom chord is put in front and moves the rest down by one:
// Ctrl+Alt+K takes 0, Alt+M 1, Alt+Shift+M 2 and Off 3. With no chord, Off is checked and nothing
// is put in front.
INSTANTIATE_TEST_SUITE_P(
    Menus, LocalMenuTest,
    ::testing::Values(LocalMenuCase{"RightAltVoice",
                                    ShortcutIntent::voiceInput,
                                    StoredChord::keyed(QStringLiteral("AltRight")),
                                    {{"Right Alt", 0, true},
                                     {"Alt+Shift+Space", 1, false},
                                     {"Off", 2, false},
                                     kSeparator,
                                     kCustom}},
                      LocalMenuCase{
                          "CustomChordFirstAndChecked",
                          ShortcutIntent::meeting,
                          StoredChord::keyed(QStringLiteral("KeyK"), {M::control, M::alt}),
                          {{"Ctrl+Alt+K", 0, true},
                           {"Alt+M", 1, false},
                           {"Alt+Shift+M", 2, false},
                           {"Off", 3, false},
                           kSeparator,
                           kCustom}},
                      LocalMenuCase{"UnboundChecksOff",
                                    ShortcutIntent::quickCapture,
                                    std::nullopt,
                                    {{"Alt+A", 0, false}, {"Off", 1, true}, kSeparator, kCustom}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records every action as a line of text, so a test can compare the full list and notice a second
// or a wrong call.
struct Chosen {
  QStringList calls;
  // The callbacks hold a pointer to this object, so it has to outlive the actions made from it.
  ChordMenuActions actions() {
    return ChordMenuActions{
        [this] { calls << QStringLiteral("capture"); },
        [this](std::optional<StoredChord> chord) {
          // An empty chord is how a local menu asks to unbind, and it is logged as "chord off".
          calls << (chord ? QStringLiteral("chord ") + chord->displayName(HostPlatform::linux)
                          : QStringLiteral("chord off"));
        },
        [this](std::optional<QString> ref) {
          // The native counterpart: a ref to bind, or an empty one to unbind.
          calls << QStringLiteral("ref ") + ref.value_or(QStringLiteral("off"));
        }};
  }
};

// Shared by the local and the native choice tests. The value is the one the menu gave the entry,
// and the expected text is the single line that Chosen should log.
struct ChoiceCase {
  const char* name;
  int value;
  QString expected;
};

class LocalChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Alt+M is itself a preset of meeting, so nothing is put in front of the list: Alt+M is 0,
// Alt+Shift+M is 1 and Off is 2. The comparison with a list of one also proves that no other
// action ran.
TEST_P(LocalChoiceTest, EachEntryDoesWhatItSays) {
  const ChordMenuModel menu =
      localChordMenu(ShortcutIntent::meeting, StoredChord::keyed(QStringLiteral("KeyM"), {M::alt}),
                     HostPlatform::linux, {}, en(), true);
  Chosen chosen;
  chooseChordMenuEntry(menu, GetParam().value, chosen.actions());
  EXPECT_EQ(chosen.calls, QStringList{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Choices, LocalChoiceTest,
                         ::testing::Values(ChoiceCase{"Custom", -1, "capture"},
                                           ChoiceCase{"Preset", 1, "chord Alt+Shift+M"},
                                           ChoiceCase{"Off", 2, "chord off"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Native menus ---------------------------------------------------------------------------

struct NativeMenuCase {
  const char* name;
  NativeShortcutBinding binding;
  QList<NativePresetOption> presets;
  QList<MenuEntry> expected;
};

class NativeMenuTest : public ::testing::TestWithParam<NativeMenuCase> {};

// The native menu is built from refs and key caps instead of chords, but it is flattened and
// compared in the same way as the local one.
TEST_P(NativeMenuTest, ListsTheCurrentBindingAndThePresetsThenOff) {
  const NativeMenuCase& c = GetParam();
  EXPECT_EQ(entriesOf(nativeChordMenu(c.binding, c.presets, en(), true)), c.expected);
}

// A current binding whose ref is not among the presets goes first, so with r-x the presets take 1
// and 2 and Off takes 3. With p-2 bound the list is not extended: F6 is checked at 1 and Off is 2.
// Before the presets are loaded, the current binding and Off are still offered.
INSTANTIATE_TEST_SUITE_P(
    Menus, NativeMenuTest,
    ::testing::Values(
        NativeMenuCase{"CurrentNotAPresetComesFirst",
                       nativeBinding(QStringLiteral("r-x"), "F9"),
                       {preset("p-1", "F5"), preset("p-2", "F6")},
                       {{"F9", 0, true}, {"F5", 1}, {"F6", 2}, {"Off", 3}, kSeparator, kCustom}},
        NativeMenuCase{"CurrentPresetIsChecked",
                       nativeBinding(QStringLiteral("p-2"), "F6"),
                       {preset("p-1", "F5"), preset("p-2", "F6")},
                       {{"F5", 0}, {"F6", 1, true}, {"Off", 2}, kSeparator, kCustom}},
        NativeMenuCase{"PresetsNotLoaded",
                       nativeBinding(QStringLiteral("r-x"), "F9"),
                       {},
                       {{"F9", 0, true}, {"Off", 1}, kSeparator, kCustom}},
        NativeMenuCase{"UnboundChecksOff",
                       nativeBinding(std::nullopt),
                       {preset("p-1", "F5")},
                       {{"F5", 0}, {"Off", 1, true}, kSeparator, kCustom}}),
    [](const auto& info) { return std::string(info.param.name); });

class NativeChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// The current binding r-x is not a preset, so it takes 0, p-1 takes 1 and Off takes 2. Choosing
// the current entry still calls the action with its own ref. Custom starts a capture just as in a
// local menu.
TEST_P(NativeChoiceTest, AnOptionBindsItsReferenceAndOffUnbinds) {
  const ChordMenuModel menu = nativeChordMenu(nativeBinding(QStringLiteral("r-x"), "F9"),
                                              {preset("p-1", "F5")}, en(), true);
  Chosen chosen;
  chooseChordMenuEntry(menu, GetParam().value, chosen.actions());
  EXPECT_EQ(chosen.calls, QStringList{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Choices, NativeChoiceTest,
                         ::testing::Values(ChoiceCase{"Current", 0, "ref r-x"},
                                           ChoiceCase{"Preset", 1, "ref p-1"},
                                           ChoiceCase{"Off", 2, "ref off"},
                                           ChoiceCase{"Custom", -1, "capture"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers both disabled states. A user can still pick a preset or Off there, but cannot start
// recording a new chord.
TEST(ShortcutSectionModelTest, CustomEntriesAreDisabledWhileShortcutsAreOffButPresetsStay) {
  for (HotkeyRuntimeState state :
       {HotkeyRuntimeState::disabledKillSwitch, HotkeyRuntimeState::disabledThisLaunch}) {
    ShortcutSectionInputs inputs = localInputs(defaultTable());
    inputs.runtimeState = state;
    // Row 0 is voice input. Its first entry is the Right Alt preset and its last one is the custom
    // entry.
    const QList<MenuEntry> entries = entriesOf(shortcutSectionModel(inputs, en()).rows[0].menu);
    EXPECT_FALSE(entries.last().enabled);
    EXPECT_TRUE(entries.first().enabled);
  }
}

// ---- The section hint -----------------------------------------------------------------------

struct HintCase {
  const char* name;
  HotkeyRuntimeState state;
  // Chooses which table the test fills: the native state when true, the local binding table
  // otherwise.
  bool native;
  // voice input bound (to a custom chord when `custom`)
  bool bound;
  // Has an effect only when voice input is bound.
  bool custom;
  // Read only for native cases, since the local branch supplies no presets.
  bool presetsLoaded;
  HostPlatform platform;
  // Empty means that the section shows no hint at all.
  std::optional<ShortcutSectionHint> expected;
};

class HintTest : public ::testing::TestWithParam<HintCase> {};

// Builds the inputs from the flags of the case and checks only the hint. Voice input is the one
// intent that is ever bound here, so an unbound case has nothing bound anywhere.
TEST_P(HintTest, FirstRuleThatApplies) {
  const HintCase& c = GetParam();
  ShortcutSectionInputs inputs = localInputs({}, c.platform);
  inputs.runtimeState = c.state;
  if (c.native) {
    NativeShortcutState native;
    // The ref r-custom is missing from the preset list set below, while p-1 is in it. That
    // difference is what makes a native binding custom.
    if (c.bound)
      native.bindings[ShortcutIntent::voiceInput] =
          nativeBinding(c.custom ? QStringLiteral("r-custom") : QStringLiteral("p-1"), "F5");
    inputs.native = native;
    // Without this list the model cannot tell a custom ref from a preset.
    if (c.presetsLoaded)
      inputs.presets[ShortcutIntent::voiceInput] = {preset("p-1", "F5")};
  } else if (c.bound) {
    // The custom chord uses Ctrl+Shift and not Ctrl+Alt, which keeps the AltGr warning out of
    // these cases.
    inputs.table.voiceInput.chord =
        c.custom ? StoredChord::keyed(QStringLiteral("KeyK"), {M::control, M::shift})
                 : StoredChord::keyed(QStringLiteral("AltRight"));
  }
  EXPECT_EQ(shortcutSectionModel(inputs, en()).hint, c.expected);
}

// The flag is false for ordinary advice like this. It is true in the cases where shortcuts are
// disabled and the text comes from the escapeHatch function.
const ShortcutSectionHint kNothingBound{
    QStringLiteral("Global shortcuts are off. Use the menu bar controls to record."), false};
const ShortcutSectionHint kCustomHint{
    QStringLiteral("Custom shortcuts are not checked for conflicts with other apps."), false};

// The cases fix the order of the rules. A disabled state wins over an empty table and over a
// custom chord, and an empty table gives its own hint whether it is local or native. A custom
// chord comes after these, with a different text on Windows. A native ref of r-custom with no
// presets loaded gives no hint, because it cannot yet be called custom.
INSTANTIATE_TEST_SUITE_P(
    Hints, HintTest,
    ::testing::Values(
        HintCase{"KillSwitchBeatsNothingBound", HotkeyRuntimeState::disabledKillSwitch, false,
                 false, false, false, HostPlatform::linux,
                 ShortcutSectionHint{QStringLiteral("off because disabledKillSwitch"), true}},
        HintCase{"ThisLaunchBeatsCustom", HotkeyRuntimeState::disabledThisLaunch, false, true, true,
                 false, HostPlatform::linux,
                 ShortcutSectionHint{QStringLiteral("off because disabledThisLaunch"), true}},
        HintCase{"NothingBoundLocal", HotkeyRuntimeState::notNeeded, false, false, false, false,
                 HostPlatform::linux, kNothingBound},
        HintCase{"NothingBoundNative", HotkeyRuntimeState::notNeeded, true, false, false, true,
                 HostPlatform::linux, kNothingBound},
        HintCase{"CustomLocal", HotkeyRuntimeState::running, false, true, true, false,
                 HostPlatform::linux, kCustomHint},
        HintCase{"CustomLocalWindows", HotkeyRuntimeState::running, false, true, true, false,
                 HostPlatform::windows,
                 ShortcutSectionHint{
                     QStringLiteral("While a shortcut is bound, other apps no longer receive "
                                    "it. Conflicts with other apps are only detected when they "
                                    "registered the shortcut first."),
                     false}},
        HintCase{"CustomNative", HotkeyRuntimeState::running, true, true, true, true,
                 HostPlatform::linux, kCustomHint},
        HintCase{"NativeWithoutLoadedPresetsIsNotCustom", HotkeyRuntimeState::running, true, true,
                 true, false, HostPlatform::linux, std::nullopt},
        HintCase{"PresetsOnlyNoHint", HotkeyRuntimeState::running, false, true, false, false,
                 HostPlatform::linux, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Warning lines --------------------------------------------------------------------------

struct ValidationCase {
  const char* name;
  ShortcutValidationError error;
  HostPlatform platform;
  QString expected;
};

class ValidationLineTest : public ::testing::TestWithParam<ValidationCase> {};

// The refusal belongs to meeting, so its line has to appear in row 1, and row 0 is checked to be
// empty.
TEST_P(ValidationLineTest, TheRefusalShowsOnItsIntentsRowInTheHostsWording) {
  const ValidationCase& c = GetParam();
  ShortcutSectionInputs inputs = localInputs(defaultTable(), c.platform);
  // The failure names another platform on purpose. The expected wording can then come only from
  // the platform in the inputs. Only the reserved case carries a chord text, since its message is
  // the one here that ends with the chord, as in "not allowed: Alt+F4".
  inputs.captureFailure = ShortcutValidationFailure{c.error,
                                                    c.error == ShortcutValidationError::reserved
                                                        ? std::optional(QStringLiteral("Alt+F4"))
                                                        : std::nullopt,
                                                    HostPlatform::other};
  inputs.failureIntent = ShortcutIntent::meeting;
  const ShortcutSectionModel model = shortcutSectionModel(inputs, en());
  EXPECT_EQ(model.rows[1].detailLines, QStringList{c.expected});
  EXPECT_TRUE(model.rows[0].detailLines.isEmpty());
}

// The needs-modifier error appears twice because its text depends on the host: Linux asks for Ctrl
// or Alt, macOS for any modifier key.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ValidationLineTest,
    ::testing::Values(ValidationCase{"ReservedLinux", ShortcutValidationError::reserved,
                                     HostPlatform::linux, "This shortcut is not allowed: Alt+F4"},
                      ValidationCase{"InUseLinux", ShortcutValidationError::alreadyInUse,
                                     HostPlatform::linux, "This shortcut is already in use."},
                      ValidationCase{"NeedsModifierLinux", ShortcutValidationError::needsModifier,
                                     HostPlatform::linux, "Shortcuts must include Ctrl or Alt."},
                      ValidationCase{"NeedsModifierMac", ShortcutValidationError::needsModifier,
                                     HostPlatform::macos, "Shortcuts must include a modifier key."},
                      ValidationCase{"ShapeLinux", ShortcutValidationError::unsupportedShape,
                                     HostPlatform::linux,
                                     "This key combination is not supported. Add a regular key."},
                      ValidationCase{"KeyboardBusyLinux", ShortcutValidationError::keyboardBusy,
                                     HostPlatform::linux,
                                     "Another app is holding the keyboard (a password prompt or a "
                                     "screen lock), so the shortcut could not be recorded. Close "
                                     "it and try again."}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure says Linux both times and only the host argument changes, so it is the argument that
// selects the text. Linux uses the message whose key mentions Windows, and macOS has its own.
// Comparing through the string keys keeps the wording out of the test.
TEST(ShortcutSectionModelTest, TooManyKeysTakesTheOtherHostsKeyOffMacOS) {
  const ShortcutValidationFailure failure{ShortcutValidationError::tooManyKeys, std::nullopt,
                                          HostPlatform::linux};
  EXPECT_EQ(shortcutValidationMessage(failure, en(), HostPlatform::linux),
            en().string(QStringLiteral("shortcutTooManyKeysWindowsMessage")));
  EXPECT_EQ(shortcutValidationMessage(failure, en(), HostPlatform::macos),
            en().string(QStringLiteral("uiShortcutsCanUseAtMost3Keys")));
}

TEST(ShortcutSectionModelTest, ANativeRefusalShowsItsKeyCapsAndAStaleRefAsNotRegistered) {
  ShortcutSectionInputs inputs = localInputs({});
  // An empty native state is enough to switch the model from the local table to the native one.
  inputs.native = NativeShortcutState{};
  inputs.failureIntent = ShortcutIntent::voiceInput;
  inputs.nativeError = NativeShortcutError::reserved;
  // The caps are joined with " + ", so these two give "Ctrl + Q" at the end of the line.
  inputs.nativeErrorTokens = {literal("Ctrl"), literal("Q")};
  EXPECT_EQ(shortcutSectionModel(inputs, en()).rows[0].detailLines,
            QStringList{"This shortcut is not allowed: Ctrl + Q"});
  // The caps from the step above are still set, but this message does not use them. It is the same
  // sentence that an unknown registration failure gives.
  inputs.nativeError = NativeShortcutError::staleRef;
  EXPECT_EQ(shortcutSectionModel(inputs, en()).rows[0].detailLines,
            QStringList{"Orvane could not register this shortcut."});
}

// The message is expected on the dot in every case. The last field tells whether it is also
// repeated as a line under the row.
struct RegistrationCase {
  const char* name;
  HotkeyRegistrationStatus status;
  QString message;
  bool detailLine;
};

class RegistrationTest : public ::testing::TestWithParam<RegistrationCase> {};

// Only meeting gets a status, and its default chord Alt+M causes no warning of its own. The lines
// of row 1 are therefore either exactly the message or empty.
TEST_P(RegistrationTest, TheDotCarriesTheMessageAndProblemsShowAsALine) {
  const RegistrationCase& c = GetParam();
  ShortcutSectionInputs inputs = localInputs(defaultTable());
  inputs.registration.statuses[ShortcutIntent::meeting] =
      HotkeyIntentStatus{ShortcutIntent::meeting, c.status, {}, {}};
  const ShortcutRowModel row = shortcutSectionModel(inputs, en()).rows[1];
  EXPECT_EQ(row.dot, c.status);
  EXPECT_EQ(row.dotMessage, c.message);
  EXPECT_EQ(row.detailLines, c.detailLine ? QStringList{c.message} : QStringList{});
}

// A registered shortcut keeps its message to the dot, since there is nothing to act on. The other
// statuses also show theirs as a line.
INSTANTIATE_TEST_SUITE_P(
    Statuses, RegistrationTest,
    ::testing::Values(
        RegistrationCase{"Registered", HotkeyRegistrationStatus::registered, "Shortcut is active.",
                         false},
        RegistrationCase{"Conflict", HotkeyRegistrationStatus::conflict,
                         "Another app already uses this shortcut. Pick a different one.", true},
        RegistrationCase{"Shape", HotkeyRegistrationStatus::unsupportedShape,
                         "This key combination is not supported. Add a regular key.", true},
        RegistrationCase{"PermissionDenied", HotkeyRegistrationStatus::permissionDenied,
                         "Enable Input Monitoring first, then try again.", true},
        RegistrationCase{"Unknown", HotkeyRegistrationStatus::unknownFailure,
                         "Orvane could not register this shortcut.", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A status can be present for an intent without a chord. The table is empty here, so the conflict
// given for voice input must lead neither to a dot nor to a line.
TEST(ShortcutSectionModelTest, AnUnboundIntentHasNoDotWhateverItsStatus) {
  ShortcutSectionInputs inputs = localInputs({});
  inputs.registration.statuses[ShortcutIntent::voiceInput] =
      HotkeyIntentStatus{ShortcutIntent::voiceInput, HotkeyRegistrationStatus::conflict, {}, {}};
  const ShortcutRowModel row = shortcutSectionModel(inputs, en()).rows[0];
  EXPECT_EQ(row.dot, std::nullopt);
  EXPECT_TRUE(row.detailLines.isEmpty());
}

struct AltGrCase {
  const char* name;
  HostPlatform platform;
  bool warned;
};

class AltGrTest : public ::testing::TestWithParam<AltGrCase> {};

// The chord is put on quick capture, so the line is looked for in row 2. No registration status or
// failure is set, which leaves the AltGr warning as the only line that can appear.
TEST_P(AltGrTest, ACtrlAltChordWarnsExceptOnMacOS) {
  BindingTable table = defaultTable();
  table.quickCapture.chord = StoredChord::keyed(QStringLiteral("KeyK"), {M::control, M::alt});
  const ShortcutRowModel row =
      shortcutSectionModel(localInputs(table, GetParam().platform), en()).rows[2];
  EXPECT_EQ(row.detailLines, GetParam().warned
                                 ? QStringList{"Ctrl+Alt shortcuts can conflict with the AltGr key "
                                               "on some keyboard layouts."}
                                 : QStringList{});
}

// The same Ctrl+Alt+K is tried on three hosts, and only macOS leaves the row without a line.
INSTANTIATE_TEST_SUITE_P(Hosts, AltGrTest,
                         ::testing::Values(AltGrCase{"Linux", HostPlatform::linux, true},
                                           AltGrCase{"Windows", HostPlatform::windows, true},
                                           AltGrCase{"MacOS", HostPlatform::macos, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the row being recorded is marked as capturing. Row 0 is checked too, so a flag applied to
// the whole section would fail.
TEST(ShortcutSectionModelTest, TheCapturedIntentShowsThePrompt) {
  ShortcutSectionInputs inputs = localInputs(defaultTable());
  inputs.capturing = ShortcutIntent::meeting;
  const ShortcutSectionModel model = shortcutSectionModel(inputs, en());
  EXPECT_FALSE(model.rows[0].capturing);
  EXPECT_TRUE(model.rows[1].capturing);
  EXPECT_EQ(model.rows[1].capturePrompt,
            en().string(QStringLiteral("uiPressYourShortcutNowEscToCancel")));
}

// Covers two texts in Chinese: the AltGr warning, asked for directly, and the hint about custom
// shortcuts, which goes through the model.
TEST(ShortcutSectionModelTest, CarriedTextsFollowTheLanguage) {
  const AppL10n zh = AppL10n::forLanguage(LumethUILanguage::zhHans);
  EXPECT_EQ(altGrWarningText(zh),
            QStringLiteral("在部分键盘布局上，Ctrl+Alt 快捷键会与 AltGr 键冲突。"));
  BindingTable table = defaultTable();
  // Ctrl+Shift+K is not a preset of voice input, which is what brings up the custom hint on Linux.
  table.voiceInput.chord = StoredChord::keyed(QStringLiteral("KeyK"), {M::control, M::shift});
  ShortcutSectionInputs inputs = localInputs(table);
  // The expected value stands in its own parentheses because the macro would otherwise split it at
  // the comma inside the braces.
  EXPECT_EQ(
      shortcutSectionModel(inputs, zh).hint,
      (ShortcutSectionHint{QStringLiteral("自定义快捷键不会检测与其他 App 的冲突。"), false}));
}

}  // namespace
}  // namespace orvane

/*
 * Pins down how loosely typed message values become typed ones, and what comes out when they do
 * not fit. A table first reads the same value through the basic readers for booleans, text and
 * numbers, which shows where their rules part. Later tests cover lists and maps, then whole shapes
 * such as updater, key cap and shortcut states, where one message mixes good, missing and wrong
 * fields. The pattern throughout is that bad input gives a default, an empty result or a skipped
 * list item, and the rest of the message is still read.
 */
#include "bridge/src/channel/wire_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bridge/src/channel/platform_wire_shapes.h"
#include "bridge/src/channel/shortcut_wire_readers.h"
#include "tests/support/qt_printers.h"

namespace orvane::wire {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const QString kKey = QStringLiteral("k");

// Builds a map with at most one entry. No value leaves the key out, while an EncodableValue()
// stores the key with null, so the missing and null rows really test two different inputs.
EncodableMap with(const std::optional<EncodableValue>& value) {
  EncodableMap map;
  if (value)
    map.insert(kKey, *value);
  return map;
}

// One value read by every basic reader.
struct ReadRow {
  const char* name;
  std::optional<EncodableValue> value;  // none: the key is missing
  // Numbers are true unless zero, so 0.5 and NaN both count. Text is true only if it spells true
  // in some letter case, with no blanks around it: "TRUE" passes, " true" and "42 " do not.
  bool boolean;
  // The fallback stands in for a missing or null value only. Empty text is a value here and stays
  // empty.
  QString string;  // readString with the fallback "off"
  // Differs from readString on empty text, which gives none here.
  std::optional<QString> nullableString;
  // Fractions are cut toward zero, so -4.9 gives -4. NaN, infinity and numbers too large for the
  // type, such as 1e300, give none. Text must be a whole number: "42 " gives 42 but "4.5" gives
  // none.
  std::optional<qint64> nullableInt;  // readInt gives this or 0
  // Accepts more than the integer reader: NaN and infinity pass through unchanged, and the text "
  // 0.25 " gives 0.25. A boolean is no number to either of them.
  std::optional<double> nullableDouble;
};

// Test names show the row, not its bytes.
void PrintTo(const ReadRow& row, std::ostream* out) {
  *out << row.name;
}

class BasicReaders : public ::testing::TestWithParam<ReadRow> {};

TEST_P(BasicReaders, ReadEveryValueWithTheirDefaults) {
  const ReadRow& row = GetParam();
  const EncodableMap map = with(row.value);
  EXPECT_EQ(readBool(map, kKey), row.boolean);
  EXPECT_EQ(readString(map, kKey, "off"), row.string);
  EXPECT_EQ(readNullableString(map, kKey), row.nullableString);
  EXPECT_EQ(readNullableInt(map, kKey), row.nullableInt);
  // readInt cannot tell a missing value from a real zero; both give 0. Callers that care need
  // readNullableInt.
  EXPECT_EQ(readInt(map, kKey), row.nullableInt.value_or(0));
  const std::optional<double> real = readNullableDouble(map, kKey);
  // Stops the test on a mismatch, because the lines below dereference the expected number once the
  // read one is known to exist.
  ASSERT_EQ(real.has_value(), row.nullableDouble.has_value());
  // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result and the nan row
  // needs its own check.
  if (real && std::isnan(*row.nullableDouble)) {
    EXPECT_TRUE(std::isnan(*real));
  } else if (real) {
    EXPECT_EQ(*real, *row.nullableDouble);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, BasicReaders,
    ::testing::Values(
        ReadRow{"missing", std::nullopt, false, "off", std::nullopt, std::nullopt, std::nullopt},
        ReadRow{"null", EncodableValue(), false, "off", std::nullopt, std::nullopt, std::nullopt},
        ReadRow{"upper_true", "TRUE", true, "TRUE", "TRUE", std::nullopt, std::nullopt},
        ReadRow{"capitalised_true", "True", true, "True", "True", std::nullopt, std::nullopt},
        ReadRow{"true_after_a_blank", " true", false, " true", " true", std::nullopt, std::nullopt},
        ReadRow{"bool_false", false, false, "false", "false", std::nullopt, std::nullopt},
        ReadRow{"integer_one", 1, true, "1", "1", 1, 1.0},
        ReadRow{"integer_twelve", 12, true, "12", "12", 12, 12.0},
        ReadRow{"half", 0.5, true, "0.5", "0.5", 0, 0.5},
        ReadRow{"zero", 0, false, "0", "0", 0, 0.0},
        ReadRow{"zero_double", 0.0, false, "0", "0", 0, 0.0},
        ReadRow{"double_truncated", 4.9, true, "4.9", "4.9", 4, 4.9},
        ReadRow{"negative_double_truncated", -4.9, true, "-4.9", "-4.9", -4, -4.9},
        ReadRow{"nan", kNaN, true, "nan", "nan", std::nullopt, kNaN},
        ReadRow{"infinity", kInfinity, true, "inf", "inf", std::nullopt, kInfinity},
        ReadRow{"above_the_integer_range", 1e300, true, "1e+300", "1e+300", std::nullopt, 1e300},
        ReadRow{"integer_text_with_a_blank", "42 ", false, "42 ", "42 ", 42, 42.0},
        ReadRow{"fraction_text", "4.5", false, "4.5", "4.5", std::nullopt, 4.5},
        ReadRow{"quarter_text_with_blanks", " 0.25 ", false, " 0.25 ", " 0.25 ", std::nullopt,
                0.25},
        ReadRow{"letters", "abc", false, "abc", "abc", std::nullopt, std::nullopt},
        ReadRow{"empty_text", "", false, "", std::nullopt, std::nullopt, std::nullopt},
        ReadRow{"list", EncodableList{1, "a"}, false, "[1, a]", "[1, a]", std::nullopt,
                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WireReadersTest, ListsKeepWhatTheyCanRead) {
  const EncodableMap map{
      {"strings", EncodableList{1, EncodableValue(), "b"}},
      {"maps", EncodableList{EncodableMap{{"a", 1}}, 2}},
      {"scalar", "x"},
  };
  // Items are turned into text where possible, so the number 1 gives "1", and null is dropped
  // instead of becoming an empty string. The result can therefore be shorter than the list sent.
  EXPECT_EQ(readStringList(map, "strings"), (QStringList{"1", "b"}));
  EXPECT_EQ(readMapList(map, "maps"), (QList<EncodableMap>{EncodableMap{{"a", 1}}}));
  // A single value is not wrapped into a list of one.
  EXPECT_TRUE(readStringList(map, "scalar").isEmpty());
  EXPECT_TRUE(readMapList(map, "missing").isEmpty());
  // asMap hides a wrong type behind an empty map, while asNullableMap reports null as none, so
  // only the second lets a caller tell absent from empty.
  EXPECT_EQ(asMap("x"), EncodableMap{});
  EXPECT_EQ(asNullableMap(EncodableValue()), std::nullopt);
  EXPECT_EQ(asNullableMap(EncodableMap{{"a", 1}}), (EncodableMap{{"a", 1}}));
}

TEST(WireReadersTest, ShapeReaders) {
  EXPECT_EQ(foregroundAppFromWire("x"), std::nullopt);
  // An app that is not a map is no app. In a map, an empty appId becomes none, isConsole accepts
  // the number 1, and the extra processPath leaves the result unchanged.
  EXPECT_EQ(
      foregroundAppFromWire(EncodableMap{
          {"name", "Terminal"}, {"appId", ""}, {"isConsole", 1}, {"processPath", "/usr/bin/x"}}),
      (ForegroundApp{std::nullopt, "Terminal", true}));
  EXPECT_EQ(textDeliveryResultFromWire({{"outcome", "permissionMissing"}}).outcome,
            TextDeliveryOutcome::permissionMissing);
  // Names match by exact case. An outcome that is not recognised, or is missing, counts as failed,
  // so a delivery is not reported as done on an unclear answer.
  EXPECT_EQ(textDeliveryResultFromWire({{"outcome", "Delivered"}}).outcome,
            TextDeliveryOutcome::failed);
  EXPECT_EQ(textDeliveryResultFromWire({}).outcome, TextDeliveryOutcome::failed);
  EXPECT_EQ(hostKindFromWire("devHost"), HostKind::devHost);
  // An unrecognised or null kind falls back to shipping, so devHost has to be named exactly.
  EXPECT_EQ(hostKindFromWire("devhost"), HostKind::shipping);
  EXPECT_EQ(hostKindFromWire(EncodableValue()), HostKind::shipping);

  // Mixes value types to show the conversions inside one shape: the text "true" gives a true flag,
  // an empty version gives none, and the numbers 412 and 413 become text. "junk" is dropped from
  // the candidates without losing the good one beside it.
  const UpdaterState state = updaterStateFromWire(
      {{"isConfigured", true},
       {"canCheckForUpdates", "true"},
       {"availableVersion", ""},
       {"skippedVersion", 412},
       {"candidates", EncodableList{EncodableMap{{"buildVersion", 413},
                                                 {"displayVersion", "1.4"},
                                                 {"isInstallable", true},
                                                 {"channel", EncodableValue()}},
                                    "junk"}}});
  EXPECT_EQ(state, (UpdaterState{true,
                                 true,
                                 {UpdateCandidate{"413", "1.4", true, std::nullopt}},
                                 std::nullopt,
                                 QStringLiteral("412")}));
}

// What the last check found is read by name; an unknown or absent one is no result, so no
// screen claims anything from it.
TEST(WireReadersTest, TheLastCheckIsReadByName) {
  const QList<std::pair<EncodableValue, std::optional<UpdateCheckResult>>> rows{
      {"upToDate", UpdateCheckResult::upToDate},
      {"updateFound", UpdateCheckResult::updateFound},
      {"failed", UpdateCheckResult::failed},
      {"skipped", UpdateCheckResult::skipped},
      {"UpToDate", std::nullopt},
      {EncodableValue(), std::nullopt},
      {true, std::nullopt}};
  for (const auto& [wire, expected] : rows)
    EXPECT_EQ(updaterStateFromWire({{"isConfigured", true}, {"lastCheck", wire}}).lastCheck,
              expected);
  // The key is left out entirely here, unlike the null row above.
  EXPECT_EQ(updaterStateFromWire({{"isConfigured", true}}).lastCheck, std::nullopt);
}

struct TokenRow {
  const char* name;
  EncodableValue value;
  // A token holds its kind, a text and a key code. The code stays 0 except for unresolved tokens,
  // which in turn have an empty text.
  std::optional<KeyCapToken> expected;
};

// Test names show the row, not its bytes.
void PrintTo(const TokenRow& row, std::ostream* out) {
  *out << row.name;
}

class KeyCapTokens : public ::testing::TestWithParam<TokenRow> {};

TEST_P(KeyCapTokens, ReadByTheirType) {
  EXPECT_EQ(keyCapTokenFromWire(GetParam().value), GetParam().expected);
}

// The type decides which field is read: "modifier", "text", "key" or "keyCode". A token without
// usable content is none, as with empty literal text or an absent code. The code may be text, so
// "7" gives 7, but NaN is refused, and so is 1 shifted left by 40, which does not fit in 32 bits.
// The cast to qint64 is needed because shifting a 32-bit 1 that far is undefined.
INSTANTIATE_TEST_SUITE_P(
    Tokens, KeyCapTokens,
    ::testing::Values(
        TokenRow{"modifier", EncodableMap{{"type", "modifier"}, {"modifier", "option"}},
                 KeyCapToken{KeyCapTokenKind::modifier, "option", 0}},
        TokenRow{"literal", EncodableMap{{"type", "literal"}, {"text", "M"}},
                 KeyCapToken{KeyCapTokenKind::literal, "M", 0}},
        TokenRow{"empty_literal", EncodableMap{{"type", "literal"}, {"text", ""}}, std::nullopt},
        TokenRow{"l10n", EncodableMap{{"type", "l10n"}, {"key", "keySpace"}},
                 KeyCapToken{KeyCapTokenKind::l10n, "keySpace", 0}},
        TokenRow{"unresolved_text_code", EncodableMap{{"type", "unresolved"}, {"keyCode", "7"}},
                 KeyCapToken{KeyCapTokenKind::unresolved, "", 7}},
        TokenRow{"unresolved_without_code", EncodableMap{{"type", "unresolved"}}, std::nullopt},
        TokenRow{"unresolved_nan_code", EncodableMap{{"type", "unresolved"}, {"keyCode", kNaN}},
                 std::nullopt},
        TokenRow{"unresolved_code_beyond_a_key_code",
                 EncodableMap{{"type", "unresolved"}, {"keyCode", qint64(1) << 40}}, std::nullopt},
        TokenRow{"unknown_type", EncodableMap{{"type", "glyph"}, {"text", "x"}}, std::nullopt},
        TokenRow{"not_a_map", "literal", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty message still gives a complete state, so code that reads it can look up any intent
// without first asking whether the message named it.
TEST(ShortcutWireReadersTest, AStateWithoutBindingsHasThreeUnboundOnes) {
  const NativeShortcutState state = nativeShortcutStateFromWire({});
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>()) {
    EXPECT_EQ(state[intent], NativeShortcutBinding{});
    EXPECT_EQ(state[intent].diagnostic, "off");
    EXPECT_EQ(state[intent].trigger, TriggerMode::toggle);
    EXPECT_FALSE(state.isHealthy(intent));
  }
  // Counts the stored entries themselves, which the lookups in the loop do not do.
  EXPECT_EQ(state.bindings.size(), 3u);
  EXPECT_EQ(state.healthReason, NativeShortcutHealthReason::ok);
  EXPECT_EQ(state.origin, ShortcutBindingOrigin::stored);
}

TEST(ShortcutWireReadersTest, AFullStateIsReadByName) {
  // The health map holds two kinds of entry side by side: a flag per intent, and the key "reason"
  // for the state as a whole. The two boolean settings arrive as 1 and "true" and must both read
  // as true.
  const NativeShortcutState state = nativeShortcutStateFromWire(
      {{"bindings",
        EncodableMap{
            {"meeting", EncodableMap{{"ref", "preset:altM"},
                                     {"trigger", "hold"},
                                     {"displayTokens", EncodableList{EncodableMap{
                                                           {"type", "literal"}, {"text", "M"}}}},
                                     {"diagnostic", "Alt+M"}}}}},
       {"health", EncodableMap{{"meeting", true}, {"reason", "capturing"}}},
       {"origin", "recoveredFromCorruption"},
       {"killSwitchEnabled", 1},
       {"capturingIntent", "quickCapture"},
       {"inputMonitoringRequired", "true"}});
  EXPECT_EQ(state[ShortcutIntent::meeting],
            (NativeShortcutBinding{QStringLiteral("preset:altM"),
                                   TriggerMode::hold,
                                   {KeyCapToken{KeyCapTokenKind::literal, "M", 0}},
                                   "Alt+M"}));
  EXPECT_TRUE(state.isHealthy(ShortcutIntent::meeting));
  EXPECT_EQ(state.healthReason, NativeShortcutHealthReason::capturing);
  EXPECT_EQ(state.origin, ShortcutBindingOrigin::recoveredFromCorruption);
  EXPECT_TRUE(state.killSwitchEnabled);
  EXPECT_EQ(state.capturingIntent, ShortcutIntent::quickCapture);
  EXPECT_TRUE(state.inputMonitoringRequired);
  // A name in the wrong case means that no intent is capturing; it does not fall back to one of
  // them.
  EXPECT_EQ(nativeShortcutStateFromWire({{"capturingIntent", "Meeting"}}).capturingIntent,
            std::nullopt);
}

TEST(ShortcutWireReadersTest, SetChordResultsPresetsModifiersAndHealth) {
  // "tooLong" is not a known error, yet the rejection still carries one, unsupportedKey. The event
  // decoder is stricter: there an unknown error makes the whole capture message an unknown event.
  const NativeSetChordResult rejected =
      nativeSetChordResultFromWire({{"status", "rejected"}, {"error", "tooLong"}});
  EXPECT_FALSE(rejected.applied);
  EXPECT_EQ(rejected.error, NativeShortcutError::unsupportedKey);
  const NativeSetChordResult reserved = nativeSetChordResultFromWire(
      {{"status", "rejected"},
       {"error", "reserved"},
       {"displayTokens", EncodableList{EncodableMap{{"type", "l10n"}, {"key", "k"}}}}});
  EXPECT_EQ(reserved.error, NativeShortcutError::reserved);
  EXPECT_EQ(reserved.displayTokens.size(), 1);
  // The status decides. An error sent along with "applied" is ignored, so a result that was
  // applied has none.
  const NativeSetChordResult applied =
      nativeSetChordResultFromWire({{"status", "applied"}, {"error", "reserved"}});
  EXPECT_TRUE(applied.applied);
  EXPECT_EQ(applied.error, std::nullopt);

  // An option needs a ref, so the second map is dropped, and so is the 3, which is not a map. In
  // the one that remains, the missing diagnostic is empty text, not the "off" of a default
  // shortcut binding.
  const QList<NativePresetOption> options = nativePresetOptionsFromWire(
      {{"options", EncodableList{EncodableMap{{"ref", "preset:a"}, {"isCurrent", true}},
                                 EncodableMap{{"diagnostic", "no ref"}}, 3}}});
  EXPECT_EQ(options, (QList<NativePresetOption>{{"preset:a", {}, "", true}}));

  // Unusable items are skipped one by one: "Control" fails on its capital and 1 is no name, while
  // the three good ones stay. A bare "shift" outside a list gives an empty set.
  EXPECT_EQ(hotkeyModifiersFromWire(EncodableList{"shift", "Control", "meta", 1, "alt"}),
            (HotkeyModifiers{HotkeyModifier::shift, HotkeyModifier::meta, HotkeyModifier::alt}));
  EXPECT_TRUE(hotkeyModifiersFromWire("shift").isEmpty());
  // The text "yes" is not true, so the meeting is unhealthy. quickCapture is not in the map and
  // still gets an entry of false.
  const HotkeyHealth health = hotkeyHealthFromMap({{"voiceInput", true}, {"meeting", "yes"}});
  EXPECT_EQ(health, (HotkeyHealth{{ShortcutIntent::voiceInput, true},
                                  {ShortcutIntent::meeting, false},
                                  {ShortcutIntent::quickCapture, false}}));
}

}  // namespace
}  // namespace orvane::wire

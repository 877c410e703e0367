/*
 * Drives the overlay and hotkey methods by name through PlatformHarness and compares both the
 * answer and the calls its recording services received. Most of the overlay and legacy hotkey
 * cases are Row tables built with ok and refused and judged by expectAnswer. Separate tests cover
 * what a row cannot express, such as several requests in a sequence or the exact requests handed
 * on. The hotkey tests also count how often the native shortcut table is created, since it should
 * come into being only when a method needs it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using testing::Answer;
using testing::PlatformHarness;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a row expects: the answer (a value, or a refusal with details {}) and the calls that
// reached the service, in order.
struct Row {
  const char* name;
  QString method;
  EncodableMap arguments;
  // When set, the answer must be this refusal and value is not looked at.
  std::optional<std::pair<QString, QString>> refusal;  // code, message
  QStringList calls;
  // An empty map is the usual answer of a method that has nothing to report, so it is the default.
  EncodableValue value = EncodableMap{};
};

Row ok(const char* name, QString method, EncodableMap arguments, QStringList calls,
       EncodableValue value = EncodableMap{}) {
  return {name,         std::move(method), std::move(arguments),
          std::nullopt, std::move(calls),  std::move(value)};
}
// Leaves calls empty, so a refused row also demands that the service was not reached at all.
Row refused(const char* name, QString method, EncodableMap arguments, QString code,
            QString message) {
  return {name, std::move(method), std::move(arguments), std::pair{code, message}, {}};
}

void expectAnswer(const Answer& answer, const Row& row) {
  if (row.refusal) {
    EXPECT_TRUE(answer.isError(row.refusal->first, row.refusal->second))
        << answer.error.code.toStdString() << ": " << answer.error.message.toStdString();
    // Details must be an empty map and not null.
    EXPECT_EQ(answer.error.details, EncodableValue(EncodableMap{}));
  } else {
    EXPECT_EQ(answer.kind, Answer::Kind::value) << answer.error.message.toStdString();
    EXPECT_EQ(answer.value, row.value);
  }
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

const QString kInvalid = QStringLiteral("invalid_argument");
const QString kOrigin = QStringLiteral("x and y must be sent together");

// Test names show the row, not its bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class OverlayRows : public ::testing::TestWithParam<Row> {};

TEST_P(OverlayRows, CheckInOrderAndHandOnOnlyWhatPassed) {
  // Each row gets its own harness, so recorded calls and overlay state cannot leak from one row to
  // the next.
  PlatformHarness harness;
  expectAnswer(harness.ask(GetParam().method, GetParam().arguments), GetParam());
  EXPECT_EQ(harness.services.overlay->calls, GetParam().calls);
}

// The level is clamped to 0 to 1 before the overlay sees it: 2.5 and infinity arrive as 1, while
// -1, NaN and negative infinity arrive as 0. Coordinates are not clamped: one alone, unreadable
// text, NaN or infinity refuses the pair, even when spelled "nan" or "inf", which the double
// reader itself accepts. Both missing or both null mean the default position. Tokens may be any
// value but null at this stage, so an empty list passes, and dark may be a bool word such as "no".
INSTANTIATE_TEST_SUITE_P(
    Methods, OverlayRows,
    ::testing::Values(
        refused("present_without_mode", "overlayPresent", {{"text", "hi"}}, kInvalid,
                "mode is missing or unknown"),
        refused("present_mode_in_other_case", "overlayPresent", {{"mode", "Listening"}}, kInvalid,
                "mode is missing or unknown"),
        refused("present_mode_not_text", "overlayPresent", {{"mode", 1}}, kInvalid,
                "mode is missing or unknown"),
        ok("present_listening", "overlayPresent", {{"mode", "listening"}, {"level", 0.3}},
           {"present:listening"}),
        ok("present_hidden", "overlayPresent", {{"mode", "hidden"}}, {"present:hidden"}),
        refused("level_missing", "overlaySetLevel", {}, kInvalid, "level is required"),
        refused("level_not_a_number_word", "overlaySetLevel", {{"level", "high"}}, kInvalid,
                "level is required"),
        ok("level_text", "overlaySetLevel", {{"level", "0.25"}}, {"setLevel:0.25"}),
        ok("level_above_one", "overlaySetLevel", {{"level", 2.5}}, {"setLevel:1"}),
        ok("level_negative", "overlaySetLevel", {{"level", -1}}, {"setLevel:0"}),
        ok("level_nan", "overlaySetLevel", {{"level", kNaN}}, {"setLevel:0"}),
        ok("level_infinity", "overlaySetLevel", {{"level", kInfinity}}, {"setLevel:1"}),
        ok("level_negative_infinity", "overlaySetLevel", {{"level", -kInfinity}}, {"setLevel:0"}),
        ok("hide", "overlayHide", {}, {"hide"}),
        ok("origin_neither", "overlaySetOrigin", {}, {"setOrigin:default"}),
        ok("origin_both_null", "overlaySetOrigin",
           {{"x", EncodableValue()}, {"y", EncodableValue()}}, {"setOrigin:default"}),
        ok("origin_both", "overlaySetOrigin", {{"x", 12.5}, {"y", "40"}}, {"setOrigin:12.5,40"}),
        refused("origin_x_only", "overlaySetOrigin", {{"x", 12.5}}, kInvalid, kOrigin),
        refused("origin_y_not_a_number", "overlaySetOrigin", {{"x", 1}, {"y", "top"}}, kInvalid,
                kOrigin),
        refused("origin_x_nan", "overlaySetOrigin", {{"x", kNaN}, {"y", 1}}, kInvalid, kOrigin),
        refused("origin_y_infinity", "overlaySetOrigin", {{"x", 1}, {"y", -kInfinity}}, kInvalid,
                kOrigin),
        refused("origin_x_nan_word", "overlaySetOrigin", {{"x", "nan"}, {"y", 1}}, kInvalid,
                kOrigin),
        refused("origin_y_inf_word", "overlaySetOrigin", {{"x", 1}, {"y", "inf"}}, kInvalid,
                kOrigin),
        refused("strings_missing", "overlayApplyStrings", {}, kInvalid,
                "strings must be a string map"),
        refused("strings_with_a_number", "overlayApplyStrings",
                {{"strings", EncodableMap{{"finish", "Finish"}, {"pause", 2}}}}, kInvalid,
                "strings must be a string map"),
        ok("strings", "overlayApplyStrings", {{"strings", EncodableMap{{"finish", "Finish"}}}},
           {"applyStrings"}),
        refused("tokens_missing", "overlayApplyTokens", {{"dark", true}}, kInvalid,
                "tokens and dark are required"),
        refused("tokens_null", "overlayApplyTokens", {{"tokens", EncodableValue()}, {"dark", true}},
                kInvalid, "tokens and dark are required"),
        refused("dark_unreadable", "overlayApplyTokens",
                {{"tokens", EncodableMap{}}, {"dark", "maybe"}}, kInvalid,
                "tokens and dark are required"),
        ok("tokens_with_dark_word", "overlayApplyTokens",
           {{"tokens", EncodableList{}}, {"dark", "no"}}, {"applyTokens:light"})),
    rowName);

TEST(OverlayMethodsTest, AnIncompleteTokenPayloadIsRefused) {
  PlatformHarness harness;
  // Makes the overlay service turn the payload down. The number 1 gets past the check for missing
  // tokens, so this message comes from the service's verdict and not from the argument check.
  harness.services.overlay->tokensAccepted = false;
  EXPECT_TRUE(harness.ask("overlayApplyTokens", EncodableMap{{"tokens", 1}, {"dark", true}})
                  .isError("invalid_argument",
                           "tokens payload is incomplete or malformed (37 values required)"));
}

TEST(OverlayMethodsTest, PresentHandsTheWholeMapToTheOverlay) {
  PlatformHarness harness;
  const EncodableMap arguments{{"mode", "answer"}, {"answer", EncodableMap{{"id", "a1"}}}};
  harness.ask("overlayPresent", arguments);
  // Stops here if nothing was presented, as the next line dereferences last.
  ASSERT_TRUE(harness.services.overlay->last);
  // The nested "answer" map must arrive untouched: the method checks mode but does not strip keys
  // that it does not read.
  EXPECT_EQ(harness.services.overlay->last->arguments, arguments);
}

class LegacyHotkeyRows : public ::testing::TestWithParam<Row> {};

TEST_P(LegacyHotkeyRows, CheckInOrderAndHandOnOnlyWhatPassed) {
  PlatformHarness harness;
  // Empties the record before asking, so that only calls caused by this row's request are
  // compared.
  harness.services.hotkeys->calls.clear();
  expectAnswer(harness.ask(GetParam().method, GetParam().arguments), GetParam());
  EXPECT_EQ(harness.services.hotkeys->calls, GetParam().calls);
  // None of these methods may create the native table, not even the ones that report health or
  // ownership.
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 0);
}

// Clearing installs an empty table before the monitor is synchronised and health is reported, and
// the list comparison fixes that order. Stopping a capture also synchronises the monitor, whereas
// starting one does not. The label is looked up by the trimmed key, so " KeyA " gives "KeyA", and
// a key of blanks and line breaks counts as missing. Ownership is reported as native even though
// no native table exists yet.
INSTANTIATE_TEST_SUITE_P(
    Methods, LegacyHotkeyRows,
    ::testing::Values(
        ok("clear", "hotkeyClear", {}, {"installEmptyTable", "syncMonitor", "emitHealthIfChanged"}),
        ok("start_capture", "hotkeyStartCapture", {}, {"startCapture"}),
        ok("stop_capture", "hotkeyStopCapture", {}, {"stopCapture", "syncMonitor"}),
        ok("health_of_the_legacy_table", "hotkeyHealth", {}, {},
           EncodableMap{{"voiceInput", false}, {"meeting", false}}),
        refused("label_without_key", "hotkeyLabelForKey", {}, kInvalid, "key is required"),
        refused("label_of_a_blank_key", "hotkeyLabelForKey", {{"key", " \n"}}, kInvalid,
                "key is required"),
        ok("label", "hotkeyLabelForKey", {{"key", " KeyA "}}, {}, EncodableMap{{"label", "KeyA"}}),
        ok("ownership_without_the_native_table", "hotkeyOwnership", {}, {},
           EncodableMap{{"owner", "native"}})),
    rowName);

TEST(LegacyHotkeyMethodsTest, ApplyReadsEveryMapOfTheBindingsAndDropsTheRest) {
  PlatformHarness harness;
  const Answer answer = harness.ask(
      "hotkeyApply",
      EncodableMap{{"bindings",
                    EncodableList{EncodableMap{{"intent", "meeting"},
                                               {"key", "KeyM"},
                                               {"modifiers", EncodableList{"alt"}}},
                                  7,
                                  EncodableMap{{"intent", 5},
                                               {"key", EncodableValue()},
                                               {"modifiers", EncodableList{"alt", 1}}},
                                  EncodableMap{{"intent", "voiceInput"}, {"key", "AltRight"}}}}});
  // Four entries become three requests. The 7 is dropped because it is no map, but a map with
  // unusable fields is kept: intent 5 and the null key become empty text, and the modifiers with a
  // number among them become none. The last entry has no modifiers key, which gives an empty list,
  // so "no modifiers" stays distinct from "unreadable modifiers".
  EXPECT_EQ(harness.services.hotkeys->lastRequests,
            (QList<OrvaneBindingRequest>{{"meeting", "KeyM", QStringList{"alt"}},
                                         {"", "", std::nullopt},
                                         {"voiceInput", "AltRight", QStringList{}}}));
  const EncodableList results = answer.value.toMap().value("results").toList();
  // Stops on a wrong size, because the checks below index into the list. There is one result for
  // each request, in the same order.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0],
            EncodableValue(EncodableMap{{"intent", "meeting"}, {"status", "registered"}}));
  // The malformed entry is answered with its own reason and does not make the whole call fail.
  EXPECT_EQ(results[1].toMap().value("detail"), EncodableValue("unmapped_key"));
}

TEST(LegacyHotkeyMethodsTest, ApplyWithoutBindingsInstallsAnEmptyRequestList) {
  PlatformHarness harness;
  // Null, a text and a list without maps all lead to no requests, and each is answered with an
  // empty result list, not a refusal.
  for (const EncodableValue& bindings :
       {EncodableValue(), EncodableValue("x"), EncodableValue(EncodableList{1, "a"})}) {
    const Answer answer = harness.ask("hotkeyApply", EncodableMap{{"bindings", bindings}});
    EXPECT_EQ(answer.value, EncodableValue(EncodableMap{{"results", EncodableList{}}}));
    EXPECT_TRUE(harness.services.hotkeys->lastRequests.isEmpty());
  }
}

TEST(NativeShortcutMethodsTest, RefusalsComeInOrderBeforeTheTableIsCreated) {
  PlatformHarness harness;
  // Keeps only the message, which is enough to tell which of the checks refused first.
  const auto refusal = [&](const QString& method, const EncodableMap& arguments) {
    return harness.ask(method, arguments).error.message;
  };
  const QString unknown = QStringLiteral("unknown intent");
  // Both intent and ref are missing here, and the answer names the intent, so that check comes
  // first.
  EXPECT_EQ(refusal("hotkeySetChordRef", {}), unknown);
  EXPECT_EQ(refusal("hotkeySetChordRef", {{"intent", "Meeting"}, {"ref", "preset:x"}}), unknown);
  EXPECT_EQ(refusal("hotkeySetChordRef", {{"intent", 1}}), unknown);
  // A missing ref is refused because null already has a meaning, to unbind; treating the two alike
  // would let an incomplete call erase a binding.
  EXPECT_EQ(refusal("hotkeySetChordRef", {{"intent", "meeting"}}),
            "ref must be present (null means the user unbound this intent)");
  EXPECT_EQ(refusal("hotkeyPresetOptions", {{"intent", "dictation"}}), unknown);
  EXPECT_EQ(refusal("hotkeyBeginCapture", {{"intent", ""}}), unknown);
  // The refusals above must all happen before the native table is asked for, as asking for it
  // would create it.
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 0);
}

TEST(NativeShortcutMethodsTest, ChordReferencesBindAndNullOrOtherKindsUnbind) {
  PlatformHarness harness;
  // Sends ref as given, so a null ref is a present key with a null value and passes the presence
  // check.
  const auto status = [&](const EncodableValue& ref) {
    return harness.ask("hotkeySetChordRef", EncodableMap{{"intent", "meeting"}, {"ref", ref}})
        .value.toMap()
        .value("status");
  };
  EXPECT_EQ(status("preset:altM"), EncodableValue("applied"));
  EXPECT_EQ(harness.services.nativeShortcuts->bound.count("meeting"), 1u);
  // Null removes the binding made just above and still counts as "applied".
  EXPECT_EQ(status(EncodableValue()), EncodableValue("applied"));
  EXPECT_EQ(harness.services.nativeShortcuts->bound.count("meeting"), 0u);
  // Binds again first, so that the 7 on the next line has something to remove and the zero count
  // afterwards proves it.
  EXPECT_EQ(status("chord:1"), EncodableValue("applied"));
  EXPECT_EQ(status(7), EncodableValue("applied"));
  EXPECT_EQ(harness.services.nativeShortcuts->bound.count("meeting"), 0u);
  EXPECT_EQ(status("gone"), EncodableValue("rejected"));
  // Null and 7 are both recorded as "none", so a ref that is not text is turned into an unbind
  // before it reaches the table. The rejected "gone" is still handed over: the table decides on
  // it, not the method.
  EXPECT_EQ(harness.services.nativeShortcuts->calls,
            (QStringList{"setChordRef:meeting:preset:altM", "setChordRef:meeting:none",
                         "setChordRef:meeting:chord:1", "setChordRef:meeting:none",
                         "setChordRef:meeting:gone"}));
}

TEST(NativeShortcutMethodsTest, HealthComesFromTheNativeTableOnceItExists) {
  PlatformHarness harness;
  // Before the native table exists, health comes from the legacy table with its two intents, and
  // asking must not create the native one.
  EXPECT_EQ(harness.ask("hotkeyHealth").value,
            EncodableValue(EncodableMap{{"voiceInput", false}, {"meeting", false}}));
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 0);
  // Resetting needs the native table and so creates it; the same health question is then answered
  // from there, with quickCapture as a third intent.
  harness.ask("hotkeyResetBindings");
  EXPECT_EQ(harness.ask("hotkeyHealth").value,
            EncodableValue(
                EncodableMap{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}}));
  // Still one after the second health question, so the table is reused and not built again.
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 1);
}

TEST(NativeShortcutMethodsTest, ReadAndResetAnswerTheTablesState) {
  PlatformHarness harness;
  const Answer read = harness.ask("hotkeyReadBindings");
  EXPECT_EQ(read.value.toMap().value("owner"), EncodableValue("native"));
  const Answer reset = harness.ask("hotkeyResetBindings");
  // Compares with the state read directly from the table after the reset, so the answer has to
  // carry its current state unchanged.
  EXPECT_EQ(reset.value,
            EncodableValue(EncodableMap{{"state", harness.services.nativeShortcuts->state()}}));
  const Answer options = harness.ask("hotkeyPresetOptions", EncodableMap{{"intent", "voiceInput"}});
  EXPECT_EQ(options.value.toMap().value("options").toList().size(), 1u);
  // Reading, resetting and listing options share one table.
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 1);
}

}  // namespace
}  // namespace orvane::platform

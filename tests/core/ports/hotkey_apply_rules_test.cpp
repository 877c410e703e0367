/*
 * Drives the two steps around registering hotkeys: plan splits the bindings into those to send and
 * those refused locally, and results merges the platform's answers with the refusals into one
 * list. The plan has to come first, because it is what carries the refusals and the order of the
 * bindings into the second step. One table runs both steps together, and two smaller tests look at
 * the logged refusals and at the reason given for a single chord.
 */
#include "core/src/ports/hotkey_apply_rules.h"

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"

namespace orvane {
namespace {

using I = ShortcutIntent;
using M = HotkeyModifier;
using S = HotkeyRegistrationStatus;

HotkeyBinding bind(I intent, QString key, HotkeyModifiers modifiers = {}) {
  return {intent, {std::move(key), modifiers}};
}
HotkeyRegistrationResult result(I intent, S status, std::optional<QString> detail = std::nullopt,
                                std::optional<qint64> code = std::nullopt) {
  return {intent, status, std::move(detail), code};
}

TEST(HotkeyApplyRules, DecidesWhatToSendAndWhatComesBack) {
  struct Case {
    const char* name;
    QList<HotkeyBinding> bindings;
    // When false, the shape of a chord is left to the native side, and even a blank key is sent.
    bool refuseLocally;
    QList<HotkeyRegistrationResult> platform;
    // Compared in order with the plan's toRegister list.
    QList<HotkeyBinding> sent;
    QList<HotkeyRegistrationResult> results;
  };
  const auto voiceAltM = bind(I::voiceInput, "KeyM", {M::alt});
  const auto voiceCtrlJ = bind(I::voiceInput, "KeyJ", {M::control});
  const auto meetingCtrlShiftM = bind(I::meeting, "KeyM", {M::shift, M::control});
  const auto captureRightAlt = bind(I::quickCapture, "AltRight");
  const auto meetingSpace = bind(I::meeting, "Space");
  // Has a modifier but a blank key, so the expected reason is empty_key.
  const auto voiceBlank = bind(I::voiceInput, "  ", {M::control});
  // Fails both rules, having no key and no modifier; the key is judged first, so the reason is
  // empty_key.
  const auto voiceEmpty = bind(I::voiceInput, "");

  // In the first row voiceInput is bound twice, so the second chord, Control+J, is neither sent
  // nor answered. The platform answers meeting first, yet the results start with voiceInput, since
  // that was bound first; its detail and code 42 pass through unchanged. Answers for intents that
  // were not sent are ignored, as in the row where quickCapture is answered without being bound.
  const Case cases[] = {
      {"only the first binding of an intent counts, results follow the bindings' order",
       {voiceAltM, meetingCtrlShiftM, voiceCtrlJ},
       true,
       {result(I::meeting, S::registered), result(I::voiceInput, S::conflict, "taken", 42)},
       {voiceAltM, meetingCtrlShiftM},
       {result(I::voiceInput, S::conflict, "taken", 42), result(I::meeting, S::registered)}},
      {"right Alt alone is sent, a bare key and a blank key are refused locally",
       {captureRightAlt, meetingSpace, voiceBlank},
       true,
       {result(I::quickCapture, S::registered)},
       {captureRightAlt},
       {result(I::quickCapture, S::registered),
        result(I::meeting, S::unsupportedShape, "modifier_required"),
        result(I::voiceInput, S::unsupportedShape, "empty_key")}},
      {"an empty key is refused as empty even without modifiers",
       {voiceEmpty},
       true,
       {},
       {},
       {result(I::voiceInput, S::unsupportedShape, "empty_key")}},
      {"once the native side owns the table nothing is refused locally",
       {meetingSpace, voiceBlank},
       false,
       {result(I::meeting, S::unsupportedShape, "native"), result(I::voiceInput, S::registered)},
       {meetingSpace, voiceBlank},
       {result(I::meeting, S::unsupportedShape, "native"), result(I::voiceInput, S::registered)}},
      {"an intent without an answer is a missing result; the first answer of an intent counts",
       {voiceAltM, meetingCtrlShiftM},
       true,
       {result(I::voiceInput, S::permissionDenied), result(I::voiceInput, S::registered),
        result(I::quickCapture, S::registered)},
       {voiceAltM, meetingCtrlShiftM},
       {result(I::voiceInput, S::permissionDenied),
        result(I::meeting, S::unknownFailure, "missing_result")}},
      {"a refused intent keeps its refusal even if the platform answers for it",
       {meetingSpace},
       true,
       {result(I::meeting, S::registered)},
       {},
       {result(I::meeting, S::unsupportedShape, "modifier_required")}},
      {"nothing to apply", {}, true, {}, {}, {}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = HotkeyApplyRules::plan(c.bindings, c.refuseLocally);
    EXPECT_EQ(plan.toRegister, c.sent);
    EXPECT_EQ(HotkeyApplyRules::results(plan, c.platform), c.results);
  }
}

TEST(HotkeyApplyRules, LogsEachLocalRefusalWithTheChordsTextForm) {
  test::CapturedLog log;
  // The third binding is valid, so three bindings give two records.
  HotkeyApplyRules::plan({bind(I::meeting, "Space"), bind(I::voiceInput, " ", {M::alt}),
                          bind(I::quickCapture, "KeyQ", {M::control})},
                         true, Logger("orvane.platform.hotkeys"));
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].loggerName, "orvane.platform.hotkeys");
  EXPECT_EQ(log.records[0].level, LogLevel::warning);
  // The text form joins the modifiers and the key with a plus sign, which stays even when there
  // are no modifiers.
  EXPECT_EQ(log.records[0].message, "refusing to register meeting = +Space: modifier_required");
  // The key is logged as it was given, so its single blank stands between the plus sign and the
  // colon.
  EXPECT_EQ(log.records[1].message, "refusing to register voiceInput = alt+ : empty_key");
}

TEST(HotkeyApplyRules, RefusalReasonOfSingleChords) {
  // Right Alt is accepted without a modifier, unlike an ordinary key or F5.
  EXPECT_EQ(HotkeyApplyRules::refusalReason({"AltRight", {}}), std::nullopt);
  EXPECT_EQ(HotkeyApplyRules::refusalReason({"AltRight", {M::shift}}), std::nullopt);
  // The name is compared without trimming, so a leading blank turns it into an ordinary key that
  // needs a modifier.
  EXPECT_EQ(HotkeyApplyRules::refusalReason({" AltRight", {}}), "modifier_required");
  // A tab counts as blank, and having a modifier doesn't make up for a missing key.
  EXPECT_EQ(HotkeyApplyRules::refusalReason({"\t", {M::meta}}), "empty_key");
  EXPECT_EQ(HotkeyApplyRules::refusalReason({"F5", {}}), "modifier_required");
  EXPECT_EQ(HotkeyApplyRules::refusalReason({"F5", {M::meta}}), std::nullopt);
}

}  // namespace
}  // namespace orvane

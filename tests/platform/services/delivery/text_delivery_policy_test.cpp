/*
 * Checks the decision whether a delivery may paste, and the exact words its answers consist of.
 * Each row starts from conditions under which pasting is allowed, spoils one or more of them and
 * names the expected answer. Rows that spoil several at once fix the order of the checks:
 * clipboard write, expected app, permission to inject, then a held grab. No service or scheduler
 * is involved, since decideDelivery works on the conditions alone.
 */
#include "platform/src/services/delivery/text_delivery_policy.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

struct PolicyCase {
  const char* name;
  DeliveryConditions conditions;
  std::optional<TextDeliveryOutcome> expected;  // none: paste
};

// The state in which the answer is to paste. The expected app id and the secure input flag keep
// their defaults, which means no app check and no held grab.
DeliveryConditions ready() {
  DeliveryConditions c;
  c.clipboardWritten = true;
  c.injectionAllowed = true;
  c.frontmostAppId = QStringLiteral("org.gnome.TextEditor");
  return c;
}

// Edits a fresh copy of ready(), so a row states just what differs and can't affect another row.
DeliveryConditions with(std::function<void(DeliveryConditions&)> edit) {
  DeliveryConditions c = ready();
  edit(c);
  return c;
}

class DeliveryPolicyCases : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(DeliveryPolicyCases, Decides) {
  EXPECT_EQ(decideDelivery(GetParam().conditions), GetParam().expected);
}

// The first failed check gives the answer. When adding a condition, add a row that fails it
// together with its neighbour in the order, as the ones named before or wins over do.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeliveryPolicyCases,
    ::testing::Values(PolicyCase{"paste", ready(), std::nullopt},
                      PolicyCase{"clipboard_refused_wins_over_everything", with([](auto& c) {
                                   // All three of these would fail a check on their own; the
                                   // clipboard comes first, because without the text there is
                                   // nothing to paste.
                                   c.clipboardWritten = false;
                                   c.injectionAllowed = false;
                                   c.expectedAppId = QStringLiteral("other");
                                 }),
                                 delivery_answer::clipboardWriteFailed()},
                      PolicyCase{"expected_id_trimmed_matches", with([](auto& c) {
                                   // Spaces and line ends around the expected id are ignored, so
                                   // this equals the id in front.
                                   c.expectedAppId = QStringLiteral("  org.gnome.TextEditor \n");
                                 }),
                                 std::nullopt},
                      PolicyCase{"expected_id_other_case", with([](auto& c) {
                                   // The comparison is case-sensitive, unlike the trimming, which
                                   // is lenient.
                                   c.expectedAppId = QStringLiteral("org.gnome.texteditor");
                                 }),
                                 delivery_answer::foregroundChanged()},
                      PolicyCase{"expected_id_and_nothing_in_front", with([](auto& c) {
                                   // With an id expected, an unknown app in front counts as a
                                   // mismatch and not as a pass.
                                   c.expectedAppId = QStringLiteral("kitty");
                                   c.frontmostAppId.reset();
                                 }),
                                 delivery_answer::foregroundChanged()},
                      PolicyCase{"blank_expected_id_is_no_check", with([](auto& c) {
                                   // Blank after trimming is the same as no expectation, so even
                                   // an unknown app in front is no obstacle.
                                   c.expectedAppId = QStringLiteral(" \t");
                                   c.frontmostAppId.reset();
                                 }),
                                 std::nullopt},
                      PolicyCase{"mismatch_before_untrusted", with([](auto& c) {
                                   c.expectedAppId = QStringLiteral("kitty");
                                   c.injectionAllowed = false;
                                 }),
                                 delivery_answer::foregroundChanged()},
                      PolicyCase{"untrusted", with([](auto& c) { c.injectionAllowed = false; }),
                                 delivery_answer::accessibility()},
                      PolicyCase{"untrusted_before_grab", with([](auto& c) {
                                   c.injectionAllowed = false;
                                   c.secureInputActive = true;
                                 }),
                                 delivery_answer::accessibility()},
                      PolicyCase{"grab_held", with([](auto& c) { c.secureInputActive = true; }),
                                 delivery_answer::secureInput()}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// The first word is the status and the second the detail. They are compared literally because a
// receiver matches on the strings; their mixed spelling, permissionMissing beside secure_input, is
// part of what must stay.
TEST(DeliveryAnswers, WireWords) {
  EXPECT_EQ(delivery_answer::delivered(),
            (TextDeliveryOutcome{QStringLiteral("delivered"), QStringLiteral("cgevent")}));
  EXPECT_EQ(
      delivery_answer::eventCreationFailed(),
      (TextDeliveryOutcome{QStringLiteral("failed"), QStringLiteral("event_creation_failed")}));
  EXPECT_EQ(delivery_answer::detached(),
            (TextDeliveryOutcome{QStringLiteral("failed"), QStringLiteral("plugin_detached")}));
  EXPECT_EQ(delivery_answer::secureInput(),
            (TextDeliveryOutcome{QStringLiteral("unconfirmed"), QStringLiteral("secure_input")}));
  EXPECT_EQ(
      delivery_answer::accessibility(),
      (TextDeliveryOutcome{QStringLiteral("permissionMissing"), QStringLiteral("accessibility")}));
}

}  // namespace
}  // namespace orvane::platform

/*
 * Two table-driven suites check how an update is chosen. The first hands newestInstallable a feed,
 * the running build, an optional skip and the followed channels, and compares the display text it
 * returns with the row's. The second checks how a stored choice and the bundle's channel combine
 * into one beta flag, and that the flag gives the same channel set the first suite builds by hand.
 * The rows share no state, and each row's name becomes part of its test's name.
 */
#include <gtest/gtest.h>

#include "platform/src/services/updater/update_availability.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// Leaving the channel unset puts the candidate on the default channel, which is eligible even when
// the set of allowed channels is empty.
UpdateCandidate item(const char* build, const char* display, std::optional<QString> channel = {},
                     bool installable = true) {
  return {QString::fromLatin1(build), QString::fromLatin1(display), installable,
          std::move(channel)};
}

struct AvailabilityRow {
  const char* name;
  QList<UpdateCandidate> feed;
  QString current;
  // A build, not a display text: the rows skip "101", never "1.0.1".
  std::optional<QString> skipped;
  // Unset means the skip was made on the default channel, so it only says something when a skipped
  // build is set.
  std::optional<QString> skippedChannel;
  bool beta = false;
  // The display text of the expected candidate; unset when nothing may be offered.
  std::optional<QString> offered;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would dump the row's bytes.
void PrintTo(const AvailabilityRow& row, std::ostream* out) {
  *out << row.name;
}

class UpdateAvailabilityTest : public ::testing::TestWithParam<AvailabilityRow> {};

TEST_P(UpdateAvailabilityTest, OffersTheNewestEligibleCandidate) {
  const AvailabilityRow& row = GetParam();
  // Only extra channels are listed here. The default channel has no entry, which is why the empty
  // set still lets "1.0.1" through in beta_not_followed.
  const QSet<QString> allowed = row.beta ? QSet<QString>{"beta"} : QSet<QString>{};
  EXPECT_EQ(newestInstallable(row.feed, row.current, row.skipped, row.skippedChannel, allowed),
            row.offered);
}

const std::optional<QString> kBeta = QStringLiteral("beta");

// A skip hides its own channel up to and including the skipped build: with 102 skipped, 101 is
// hidden too, but with 101 skipped on the default channel, the beta item of the same build is
// still offered. Build 2100 is newer than 2000, yet it is not offered when its display text is
// also "2100". From 1.2, comparing as text would put 1.10 below the running build and pick 1.9;
// comparing numbers picks 1.10. An empty running build gets no offer at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateAvailabilityTest,
    ::testing::Values(
        AvailabilityRow{"no_running_build", {item("101", "1.0.1")}, "", {}, {}, false, {}},
        AvailabilityRow{"empty_feed", {}, "100", {}, {}, false, {}},
        AvailabilityRow{"beta_not_followed",
                        {item("101", "1.0.1"), item("102", "1.0.2", kBeta)},
                        "100",
                        {},
                        {},
                        false,
                        "1.0.1"},
        AvailabilityRow{"beta_followed",
                        {item("101", "1.0.1"), item("102", "1.0.2", kBeta)},
                        "100",
                        {},
                        {},
                        true,
                        "1.0.2"},
        AvailabilityRow{"skipped_on_default_channel",
                        {item("101", "1.0.1"), item("101", "1.0.1b", kBeta)},
                        "100",
                        "101",
                        {},
                        true,
                        "1.0.1b"},
        AvailabilityRow{"skip_hides_older_of_its_channel",
                        {item("101", "1.0.1"), item("102", "1.0.2")},
                        "100",
                        "102",
                        {},
                        false,
                        {}},
        AvailabilityRow{"newer_than_skipped_is_offered",
                        {item("101", "1.0.1"), item("102", "1.0.2")},
                        "100",
                        "101",
                        {},
                        false,
                        "1.0.2"},
        AvailabilityRow{"first_of_equal_builds_wins",
                        {item("101", "first"), item("101", "second")},
                        "100",
                        {},
                        {},
                        false,
                        "first"},
        AvailabilityRow{"not_installable_never_offered",
                        {item("102", "1.0.2", {}, false), item("101", "1.0.1")},
                        "100",
                        {},
                        {},
                        false,
                        "1.0.1"},
        AvailabilityRow{
            "display_differs_from_build", {item("2100", "2.1.0")}, "2000", {}, {}, false, "2.1.0"},
        AvailabilityRow{"display_equals_build", {item("2100", "2100")}, "2000", {}, {}, false, {}},
        AvailabilityRow{"older_or_equal_not_offered",
                        {item("100", "1.0.0"), item("99", "0.9.9")},
                        "100",
                        {},
                        {},
                        false,
                        {}},
        // The feed's version order: numbers as numbers, a trailing letter run is a pre-release.
        AvailabilityRow{"numbers_compare_as_numbers",
                        {item("1.10", "one-ten"), item("1.9", "one-nine")},
                        "1.2",
                        {},
                        {},
                        false,
                        "one-ten"},
        AvailabilityRow{
            "prerelease_is_older", {item("1.0beta", "1.0 beta")}, "1.0", {}, {}, false, {}},
        AvailabilityRow{"release_after_prerelease",
                        {item("1.0", "1.0 final")},
                        "1.0beta",
                        {},
                        {},
                        false,
                        "1.0 final"}),
    [](const ::testing::TestParamInfo<AvailabilityRow>& info) {
      // Row names are used unchanged, so they must be unique and hold only letters, digits and
      // underscores, or GoogleTest rejects them.
      return std::string(info.param.name);
    });

struct ChannelRow {
  const char* name;
  // Three states: unset leaves the decision to the bundle's channel, while true and false both
  // override it.
  std::optional<bool> chosen;
  std::optional<QString> bundleChannel;
  bool beta;
};

void PrintTo(const ChannelRow& row, std::ostream* out) {
  *out << row.name;
}

class UpdateChannelTest : public ::testing::TestWithParam<ChannelRow> {};

TEST_P(UpdateChannelTest, TheChoiceWinsOverTheBundleChannel) {
  const ChannelRow& row = GetParam();
  EXPECT_EQ(UpdateChannel::betaEnabled(row.chosen, row.bundleChannel), row.beta);
  // Uses the expected flag rather than the computed one, so a wrong answer above does not also
  // change what is checked here.
  EXPECT_EQ(UpdateChannel::allowedChannels(row.beta),
            row.beta ? QSet<QString>{"beta"} : QSet<QString>{});
}

// The bundle's channel is matched by exact case, so "Beta" does not turn beta on. An explicit
// false beats a "beta" bundle, and an explicit true beats a "stable" one.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateChannelTest,
    ::testing::Values(ChannelRow{"nothing", {}, {}, false},
                      ChannelRow{"bundle_beta", {}, "beta", true},
                      ChannelRow{"bundle_Beta_is_not_beta", {}, "Beta", false},
                      ChannelRow{"chosen_false_over_bundle_beta", false, "beta", false},
                      ChannelRow{"chosen_true", true, "stable", true}),
    [](const ::testing::TestParamInfo<ChannelRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform

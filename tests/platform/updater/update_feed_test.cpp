/*
 * Checks the two steps that take a feed document to a decision: parseUpdateFeed turns the XML into
 * items, and isInstallable judges one item against facts about the host. The parser is tested with
 * one document that mixes the places a value may come from, and with one that is cut short. The
 * installability rows start from an item that passes and change a single field, so each answer
 * depends on that field alone.
 */
#include <gtest/gtest.h>

#include "platform/src/services/updater/update_feed.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// The first item gives its system and architectures as enclosure attributes, the second gives its
// system as a child element. The third has no version and is dropped, so three items in the
// document become two in the list.
TEST(UpdateFeedTest, ReadsItemsFromElementsAndEnclosures) {
  const QList<UpdateFeedItem> items = parseUpdateFeed(R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:o="https://orvane.example/feed">
  <channel>
    <title>Orvane</title>
    <item>
      <title>Orvane 1.0.1</title>
      <o:version>101</o:version>
      <o:displayVersion>1.0.1</o:displayVersion>
      <o:minimumSystemVersion>5.10</o:minimumSystemVersion>
      <link>https://orvane.example/download/1.0.1</link>
      <enclosure url="https://orvane.example/orvane-1.0.1.tar.gz" o:os="linux"
                 o:architecture="x86_64, arm64" length="1"/>
    </item>
    <item>
      <o:version>102</o:version>
      <o:channel>beta</o:channel>
      <o:os>linux</o:os>
      <o:informational/>
      <o:delta/>
    </item>
    <item><title>no version</title></item>
  </channel>
</rss>)");
  // Fatal on purpose: the checks below index into the list and must not run on a shorter one.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].version, "101");
  EXPECT_EQ(items[0].displayVersion, "1.0.1");
  EXPECT_EQ(items[0].channel, std::nullopt);
  EXPECT_EQ(items[0].os, "linux");
  EXPECT_EQ(items[0].minimumSystemVersion, "5.10");
  // The attribute is split at the comma and the space after it is removed.
  EXPECT_EQ(items[0].architectures, (QStringList{"x86_64", "arm64"}));
  EXPECT_EQ(items[0].link, QUrl("https://orvane.example/download/1.0.1"));
  EXPECT_FALSE(items[0].informational);
  // Without a displayVersion element the display text falls back to the version.
  EXPECT_EQ(items[1].displayVersion, "102");
  EXPECT_EQ(items[1].channel, "beta");
  // Empty elements are enough: informational and delta are set by being present, not by their
  // content.
  EXPECT_TRUE(items[1].informational);
  EXPECT_TRUE(items[1].delta);
}

TEST(UpdateFeedTest, ADocumentThatIsNotWellFormedIsRefused) {
  // The elements are never closed. The parser has to throw, since an empty list would look like a
  // valid feed with nothing in it.
  EXPECT_THROW(parseUpdateFeed("<rss><channel><item>"), std::runtime_error);
}

struct InstallRow {
  const char* name;
  UpdateFeedItem item;
  bool installable;
};

void PrintTo(const InstallRow& row, std::ostream* out) {
  *out << row.name;
}

// The baseline that installs. Its version limits and architecture list stay unset, and unset ones
// restrict nothing.
UpdateFeedItem linuxItem() {
  UpdateFeedItem item;
  item.version = QStringLiteral("101");
  item.displayVersion = QStringLiteral("1.0.1");
  item.os = QStringLiteral("linux");
  return item;
}

// Changes a fresh copy of the baseline and returns it by value, so rows cannot affect each other.
template <typename Change>
UpdateFeedItem with(Change change) {
  UpdateFeedItem item = linuxItem();
  change(item);
  return item;
}

class InstallabilityTest : public ::testing::TestWithParam<InstallRow> {};

TEST_P(InstallabilityTest, AnswersEveryQuestion) {
  // The third value is what the system version limits are compared with: it passes a minimum of
  // 5.10 and fails a minimum of 6.2 or a maximum of 6.0. The last is the running build: a minimum
  // of 90 accepts 100, and 101 refuses it.
  const UpdateHostFacts host{QStringLiteral("linux"), QStringLiteral("x86_64"),
                             QStringLiteral("6.1.0-13-amd64"), QStringLiteral("100")};
  EXPECT_EQ(isInstallable(GetParam().item, host), GetParam().installable);
}

// Absence is not treated alike everywhere: an item without a system is refused, while the baseline
// without architectures is accepted.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstallabilityTest,
    ::testing::Values(
        InstallRow{"plain_linux_item", linuxItem(), true},
        InstallRow{"other_os", with([](auto& i) { i.os = "macos"; }), false},
        InstallRow{"no_os", with([](auto& i) { i.os.clear(); }), false},
        InstallRow{"informational", with([](auto& i) { i.informational = true; }), false},
        InstallRow{"delta", with([](auto& i) { i.delta = true; }), false},
        InstallRow{"system_too_old", with([](auto& i) { i.minimumSystemVersion = "6.2"; }), false},
        InstallRow{"system_new_enough", with([](auto& i) { i.minimumSystemVersion = "5.10"; }),
                   true},
        InstallRow{"system_too_new", with([](auto& i) { i.maximumSystemVersion = "6.0"; }), false},
        InstallRow{"build_too_old", with([](auto& i) { i.minimumUpdatableVersion = "101"; }),
                   false},
        InstallRow{"build_updatable", with([](auto& i) { i.minimumUpdatableVersion = "90"; }),
                   true},
        InstallRow{"other_architecture", with([](auto& i) { i.architectures = {"arm64"}; }), false},
        InstallRow{"one_of_architectures", with([](auto& i) {
                     // One matching entry is enough, wherever it stands in the list.
                     i.architectures = {"arm64", "x86_64"};
                   }),
                   true}),
    [](const ::testing::TestParamInfo<InstallRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform

#include <gtest/gtest.h>

#include "platform/src/services/updater/orvane_updater_adapter.h"
#include "platform/src/services/updater/update_availability.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/wait_until.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;

const QString kFeedPath = QStringLiteral("/appcast.xml");

QByteArray feedItem(const char* version, const char* display, const char* channel = nullptr,
                    const char* link = "https://orvane.example/download") {
  QByteArray item = QByteArray("<item><o:version>") + version + "</o:version><o:displayVersion>" +
                    display + "</o:displayVersion><o:os>linux</o:os><link>" + link + "</link>";
  if (channel != nullptr)
    item += QByteArray("<o:channel>") + channel + "</o:channel>";
  return item + "</item>";
}

QByteArray feed(const QList<QByteArray>& items) {
  return "<?xml version=\"1.0\"?><rss xmlns:o=\"https://orvane.example/feed\"><channel>" +
         items.join() + "</channel></rss>";
}

const QByteArray kStandardFeed =
    feed({feedItem("101", "1.0.1"), feedItem("102", "1.0.2", "beta"),
          "<item><o:version>103</o:version><o:os>linux</o:os><o:delta/></item>"});

// Records every result shown and answers with the choice set.
class FakeUpdateDialogs final : public UpdateDialogs {
 public:
  explicit FakeUpdateDialogs(UpdateChoice& answer, QList<UpdateCheckOutcome>& shown)
      : answer_(answer), shown_(shown) {}
  void show(const UpdateCheckOutcome& outcome, std::function<void(UpdateChoice)> chosen) override {
    shown_.append(outcome);
    chosen(answer_);
  }

 private:
  UpdateChoice& answer_;
  QList<UpdateCheckOutcome>& shown_;
};

class OrvaneUpdaterAdapterTest : public ::testing::Test {
 protected:
  OrvaneUpdaterAdapterTest() { service_.respond("GET", kFeedPath, 200, kStandardFeed); }

  std::unique_ptr<OrvaneUpdaterAdapter> make(OrvaneHostKind kind = OrvaneHostKind::shipping,
                                             const QString& feedUrl = {}) {
    OrvaneUpdaterAdapter::Dependencies dependencies;
    dependencies.scheduler = scheduler_;
    dependencies.dialogs = std::make_unique<FakeUpdateDialogs>(answer_, shown_);
    dependencies.openUrl = [this](const QUrl& url) {
      opened_.append(url);
      return true;
    };
    dependencies.host = UpdateHostFacts{QStringLiteral("linux"), QStringLiteral("x86_64"),
                                        QStringLiteral("6.1"), QStringLiteral("100")};
    const EncodableMap information{
        {"CFBundleVersion", "100"},
        {"LumethReleaseChannel", "stable"},
        {"LumethUpdateFeedURL", feedUrl.isEmpty() ? service_.url(kFeedPath).toString() : feedUrl}};
    auto adapter = std::make_unique<OrvaneUpdaterAdapter>(defaults_, information, kind,
                                                          std::move(dependencies));
    QObject::connect(adapter.get(), &UpdaterService::stateChanged,
                     [this](const EncodableMap& state) { states_.append(state); });
    return adapter;
  }

  // Runs a check and waits for the state that follows the loaded feed.
  void check(OrvaneUpdaterAdapter& adapter, bool userInitiated) {
    const qsizetype before = states_.size();
    adapter.checkNow(userInitiated);
    awaitTask(test::waitUntil([&] {
      return states_.size() > before &&
             states_.last().value("canCheckForUpdates") == EncodableValue(true);
    }));
  }

  EncodableValue last(const char* key) const { return states_.last().value(key); }

  test::LoopbackService service_;
  MemoryNativePreferences defaults_;
  std::shared_ptr<test::FakeScheduler> scheduler_ = std::make_shared<test::FakeScheduler>();
  UpdateChoice answer_ = UpdateChoice::later;
  QList<UpdateCheckOutcome> shown_;
  QList<QUrl> opened_;
  QList<EncodableMap> states_;
};

TEST_F(OrvaneUpdaterAdapterTest, ALoadedFeedGivesTheCandidatesAndTheVersionToOffer) {
  const auto adapter = make();
  EXPECT_EQ(adapter->wire().value("canCheckForUpdates"), EncodableValue(true));
  check(*adapter, false);
  // The check announced itself busy first.
  EXPECT_EQ(states_.first().value("canCheckForUpdates"), EncodableValue(false));
  EXPECT_EQ(last("candidates"),
            EncodableValue(EncodableList{EncodableMap{{"buildVersion", "101"},
                                                      {"displayVersion", "1.0.1"},
                                                      {"isInstallable", true},
                                                      {"channel", EncodableValue()}},
                                         EncodableMap{{"buildVersion", "102"},
                                                      {"displayVersion", "1.0.2"},
                                                      {"isInstallable", true},
                                                      {"channel", "beta"}},
                                         EncodableMap{{"buildVersion", "103"},
                                                      {"displayVersion", "103"},
                                                      {"isInstallable", false},
                                                      {"channel", EncodableValue()}}}));
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.1"));
  EXPECT_EQ(last("skippedVersion"), EncodableValue());
  EXPECT_EQ(last("isConfigured"), EncodableValue(true));
  EXPECT_TRUE(shown_.isEmpty());
}

struct ChoiceRow {
  const char* name;
  std::optional<bool> storedBeta;
  std::optional<QString> skipped;
  EncodableValue available;
};

void PrintTo(const ChoiceRow& row, std::ostream* out) {
  *out << row.name;
}

class UpdaterChoices : public OrvaneUpdaterAdapterTest,
                       public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(UpdaterChoices, TheBetaChoiceAndTheSkippedVersionDecideTheOffer) {
  const ChoiceRow& row = GetParam();
  if (row.storedBeta)
    defaults_.setValue(UpdateChannel::kBetaDefaultsKey, *row.storedBeta);
  if (row.skipped)
    defaults_.setValue(OrvaneUpdaterAdapter::kSkippedVersionKey, *row.skipped);
  const auto adapter = make();
  check(*adapter, false);
  EXPECT_EQ(last("availableVersion"), row.available);
  EXPECT_EQ(last("skippedVersion"), row.skipped ? EncodableValue(*row.skipped) : EncodableValue());
}

INSTANTIATE_TEST_SUITE_P(Rows, UpdaterChoices,
                         ::testing::Values(ChoiceRow{"default", {}, {}, "1.0.1"},
                                           ChoiceRow{"beta", true, {}, "1.0.2"},
                                           ChoiceRow{"skipped", {}, "101", EncodableValue()},
                                           ChoiceRow{"skipped_but_beta", true, "101", "1.0.2"},
                                           ChoiceRow{"skipped_beta_build", true, "102", "1.0.1"}),
                         [](const ::testing::TestParamInfo<ChoiceRow>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OrvaneUpdaterAdapterTest, TheStoredChannelChoiceWinsOverTheArgument) {
  const auto adapter = make();
  check(*adapter, false);
  test::CapturedLog log(LogLevel::info);

  defaults_.setValue(UpdateChannel::kBetaDefaultsKey, false);
  const qsizetype before = states_.size();
  adapter->channelDidChange(true);
  ASSERT_GT(states_.size(), before);
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.1"));
  EXPECT_TRUE(log.lines().join(u'\n').contains(
      QStringLiteral("updaterChannelDidChange 的入参（true）与偏好域里读到的（false）")));

  defaults_.setValue(UpdateChannel::kBetaDefaultsKey, true);
  adapter->channelDidChange(true);
  // At once, from the feed already loaded.
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.2"));
}

TEST_F(OrvaneUpdaterAdapterTest, ACheckTheUserAskedForShowsItsResultAndActsOnTheChoice) {
  const auto adapter = make();
  answer_ = UpdateChoice::download;
  check(*adapter, true);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], (UpdateCheckOutcome{UpdateCheckOutcome::Kind::available, "1.0.1", {}}));
  EXPECT_EQ(opened_, QList<QUrl>{QUrl("https://orvane.example/download")});

  answer_ = UpdateChoice::skip;
  check(*adapter, true);
  EXPECT_EQ(defaults_.value(OrvaneUpdaterAdapter::kSkippedVersionKey), EncodableValue("101"));
  EXPECT_EQ(last("availableVersion"), EncodableValue());
  EXPECT_EQ(last("skippedVersion"), EncodableValue("101"));

  check(*adapter, true);
  EXPECT_EQ(shown_.last(), (UpdateCheckOutcome{UpdateCheckOutcome::Kind::upToDate, {}, {}}));

  service_.respond("GET", kFeedPath, 503, "busy");
  check(*adapter, true);
  EXPECT_EQ(shown_.last().kind, UpdateCheckOutcome::Kind::failed);
  EXPECT_FALSE(shown_.last().error.isEmpty());
  EXPECT_EQ(opened_.size(), 1);
}

TEST_F(OrvaneUpdaterAdapterTest, ADownloadPageThatIsNotHttpsIsNotOpened) {
  service_.respond("GET", kFeedPath, 200,
                   feed({feedItem("101", "1.0.1", nullptr, "http://orvane.example/download")}));
  const auto adapter = make();
  answer_ = UpdateChoice::download;
  check(*adapter, true);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(OrvaneUpdaterAdapterTest, ProbesAfterFourSecondsThenEverySixHours) {
  using namespace std::chrono_literals;
  const auto adapter = make();
  adapter->startProbing();
  adapter->startProbing();
  const auto requests = [this] { return service_.requestsTo(kFeedPath).size(); };
  // A probe that fires starts a fetch at once: the updater is busy until it ends.
  const auto idle = [&adapter] {
    return adapter->wire().value("canCheckForUpdates") == EncodableValue(true);
  };
  const auto probed = [&](qsizetype count) {
    awaitTask(test::waitUntil([&] { return requests() == count && idle(); }));
  };
  scheduler_->advance(3999ms);
  EXPECT_TRUE(idle());
  scheduler_->advance(1ms);
  EXPECT_FALSE(idle());
  probed(1);
  scheduler_->advance(6h - 1ms);
  EXPECT_TRUE(idle());
  scheduler_->advance(1ms);
  EXPECT_FALSE(idle());
  probed(2);

  // A channel change checks and starts the cycle again: the next probe is six hours after it.
  scheduler_->advance(3h);
  adapter->channelDidChange(false);
  probed(3);
  scheduler_->advance(3h);
  EXPECT_TRUE(idle());
  scheduler_->advance(3h);
  EXPECT_FALSE(idle());
  probed(4);
}

TEST_F(OrvaneUpdaterAdapterTest, RedirectsStayOnHttps) {
  service_.redirect("GET", QStringLiteral("/moved.xml"), service_.url(kFeedPath).toString());
  const auto followed = make(OrvaneHostKind::shipping, service_.url("/moved.xml").toString());
  check(*followed, true);
  EXPECT_EQ(shown_.last().kind, UpdateCheckOutcome::Kind::available);

  service_.redirect("GET", QStringLiteral("/away.xml"),
                    QStringLiteral("http://updates.orvane.example/appcast.xml"));
  const auto refused = make(OrvaneHostKind::shipping, service_.url("/away.xml").toString());
  check(*refused, true);
  ASSERT_EQ(shown_.last().kind, UpdateCheckOutcome::Kind::failed);
  EXPECT_TRUE(shown_.last().error.contains("not an https address"))
      << shown_.last().error.toStdString();
  EXPECT_EQ(refused->wire().value("candidates"), EncodableValue(EncodableList{}));
}

struct AddressRow {
  const char* address;
  bool allowed;
};

void PrintTo(const AddressRow& row, std::ostream* out) {
  *out << row.address;
}

class FeedAddresses : public ::testing::TestWithParam<AddressRow> {};

TEST_P(FeedAddresses, AreHttpsOrLoopback) {
  EXPECT_EQ(OrvaneUpdaterAdapter::isAllowedFeedAddress(QUrl(GetParam().address)),
            GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Rows, FeedAddresses,
                         ::testing::Values(AddressRow{"https://updates.orvane.example/feed", true},
                                           AddressRow{"http://updates.orvane.example/feed", false},
                                           AddressRow{"http://127.0.0.1:8080/feed", true},
                                           AddressRow{"http://[::1]/feed", true},
                                           AddressRow{"http://localhost/feed", true},
                                           AddressRow{"file:///etc/passwd", false},
                                           AddressRow{"ftp://updates.orvane.example/", false},
                                           AddressRow{"https:///feed", false}));

// The plug-in over the real updater: a development host, and a shipping host without a feed,
// are not configured; their commands fail as "updater_failed".
TEST(UpdaterChannelTest, AnUnconfiguredHostAnswersItsStateAndRefusesChecks) {
  for (const std::optional<QString>& identifier :
       {std::optional<QString>(), std::optional<QString>(kShippingBundleIdentifier)}) {
    testing::HostSetup setup;
    setup.bundleIdentifier = identifier;
    setup.bundleInformation = EncodableMap{{"CFBundleVersion", "100"}};
    testing::PlatformHarness harness(setup, [](PlatformBackends& backends) {
      backends.updater = [](NativePreferences& defaults, std::optional<EncodableMap> information,
                            OrvaneHostKind kind) {
        OrvaneUpdaterAdapter::Dependencies dependencies;
        dependencies.scheduler = std::make_shared<test::FakeScheduler>();
        return std::make_unique<OrvaneUpdaterAdapter>(defaults, information, kind,
                                                      std::move(dependencies));
      };
    });
    EXPECT_EQ(harness.ask("updaterState").value,
              EncodableValue(EncodableMap{{"isConfigured", false},
                                          {"canCheckForUpdates", false},
                                          {"candidates", EncodableList{}},
                                          {"availableVersion", EncodableValue()},
                                          {"skippedVersion", EncodableValue()}}));
    const testing::Answer check = harness.ask("updaterCheckNow");
    EXPECT_EQ(check.kind, testing::Answer::Kind::error);
    EXPECT_EQ(check.error.code, "updater_failed");
    EXPECT_EQ(
        harness.ask("updaterChannelDidChange", EncodableMap{{"betaEnabled", true}}).error.code,
        "updater_failed");
  }
}

}  // namespace
}  // namespace orvane::platform

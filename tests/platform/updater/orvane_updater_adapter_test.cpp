/*
 * Runs the updater adapter against a loopback web service that serves scripted feeds, and checks
 * the states it announces, the results it hands to the dialogs and the pages it hands to the
 * opener. The fixture holds the service, the stored preferences, a hand-driven scheduler and the
 * lists in which the fakes record. A test scripts the feed and the user's answer first, then
 * starts a check and waits until a new state says that checks are possible again; only then are
 * the recorded lists worth reading. Probing is tested by advancing the scheduler, while the
 * fetches themselves run over real sockets. The last test goes through the plug-in's channel
 * instead, with hosts that have no feed configured.
 */
#include <gtest/gtest.h>

#include <QTcpServer>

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

// Builds one feed entry for Linux. The arguments go into the XML as they are, without escaping, so
// a link with "&" or a name with "<" would make the whole feed malformed.
QByteArray feedItem(const char* version, const char* display, const char* channel = nullptr,
                    const char* link = "https://orvane.example/download") {
  QByteArray item = QByteArray("<item><o:version>") + version + "</o:version><o:displayVersion>" +
                    display + "</o:displayVersion><o:os>linux</o:os><link>" + link + "</link>";
  // A null pointer would turn into an empty byte array and so into an empty channel element.
  // Leaving the element out is what makes an entry belong to no channel, which the candidates
  // report as a null "channel".
  if (channel != nullptr)
    item += QByteArray("<o:channel>") + channel + "</o:channel>";
  return item + "</item>";
}

// Declares the "o" prefix that the entries use, so an entry, from feedItem or written by hand, is
// valid only inside this wrapper.
QByteArray feed(const QList<QByteArray>& items) {
  return "<?xml version=\"1.0\"?><rss xmlns:o=\"https://orvane.example/feed\"><channel>" +
         items.join() + "</channel></rss>";
}

// Seen from the installed build 100: 101 is open to all, 102 is for the beta channel, and 103 has
// a delta but no link, so it is listed as not installable. The offer is therefore 1.0.1 on stable
// and 1.0.2 on beta, although 103 is the highest number.
const QByteArray kStandardFeed =
    feed({feedItem("101", "1.0.1"), feedItem("102", "1.0.2", "beta"),
          "<item><o:version>103</o:version><o:os>linux</o:os><o:delta/></item>"});

// Records every result shown and answers with the choice set.
class FakeUpdateDialogs final : public UpdateDialogs {
 public:
  // Holds references because the adapter takes ownership of the dialogs: the test keeps the answer
  // and the lists, can change the answer between two checks, and can still read the lists once the
  // adapter is gone.
  FakeUpdateDialogs(UpdateChoice& answer, QList<UpdateCheckOutcome>& shown,
                    QList<UnopenedDownload>& unopened)
      : answer_(answer), shown_(shown), unopened_(unopened) {}
  // Answers before it returns, with the value answer_ has at that moment. A test must therefore
  // set the choice before it starts the check, not after.
  void show(const UpdateCheckOutcome& outcome, std::function<void(UpdateChoice)> chosen) override {
    shown_.append(outcome);
    chosen(answer_);
  }
  void showUnopened(const UnopenedDownload& download) override { unopened_.append(download); }

 private:
  UpdateChoice& answer_;
  QList<UpdateCheckOutcome>& shown_;
  QList<UnopenedDownload>& unopened_;
};

// Leaves the failure at its default value and the skipped flag as the type sets it, so comparing
// with this expects a plain offer.
UpdateCheckOutcome available(const QString& version) {
  return {UpdateCheckOutcome::Kind::available, version, {}};
}

// A version the user skipped earlier, offered again to a check the user asked for.
UpdateCheckOutcome skippedOffer(const QString& version) {
  // Starts from the plain offer, so that the two expected values differ in the flag alone.
  UpdateCheckOutcome outcome = available(version);
  outcome.skipped = true;
  return outcome;
}

// Carries no version: a failed check is expected to name none, even when an earlier feed had one.
UpdateCheckOutcome failed(UpdateCheckOutcome::Failure failure) {
  return {UpdateCheckOutcome::Kind::failed, {}, failure};
}

// Adapters are locals of the test bodies and so are destroyed before these members, which their
// callbacks reach through "this". The lists are not cleared between checks: a test with several
// checks reads the last entry or counts over the whole test.
class OrvaneUpdaterAdapterTest : public ::testing::Test {
 protected:
  // Gives every test a working feed from the start. A test that needs another one calls respond
  // again for the same path before its check.
  OrvaneUpdaterAdapterTest() { service_.respond("GET", kFeedPath, 200, kStandardFeed); }

  // Makes an adapter wired to the fixture's fakes. An empty feedUrl stands for the loopback
  // service's feed; a test passes an address only to reach a redirect or a closed port. It may be
  // called more than once in a test, and the adapters then record into the same lists.
  std::unique_ptr<OrvaneUpdaterAdapter> make(OrvaneHostKind kind = OrvaneHostKind::shipping,
                                             const QString& feedUrl = {},
                                             const QString& releaseChannel = "stable") {
    OrvaneUpdaterAdapter::Dependencies dependencies;
    dependencies.scheduler = scheduler_;
    dependencies.dialogs = std::make_unique<FakeUpdateDialogs>(answer_, shown_, unopened_);
    // Has three outcomes: with answerLater_ the callback is kept and nothing else is recorded;
    // otherwise the page counts as opened when browser_ is true, or is reported as failed with a
    // detail. The last two answer before the call returns.
    dependencies.openUrl = [this](const QUrl& url, std::function<void(const UrlOpening&)> done) {
      if (answerLater_) {
        pendingOpens_.append(std::move(done));
        return;
      }
      if (browser_)
        opened_.append(url);
      done({browser_, browser_ ? QString() : QStringLiteral("xdg-open exited with 3")});
    };
    // "linux" matches the os element of the feed entries.
    dependencies.host = UpdateHostFacts{QStringLiteral("linux"), QStringLiteral("x86_64"),
                                        QStringLiteral("6.1"), QStringLiteral("100")};
    // Build 100 is the yardstick for all feeds here: 101 counts as newer, 100 does not. The short
    // version 1.0.0 turns up again in the expected user agent.
    const EncodableMap information{
        {"CFBundleShortVersionString", "1.0.0"},
        {"CFBundleVersion", "100"},
        {"LumethReleaseChannel", releaseChannel},
        {"LumethUpdateFeedURL", feedUrl.isEmpty() ? service_.url(kFeedPath).toString() : feedUrl}};
    auto adapter = std::make_unique<OrvaneUpdaterAdapter>(defaults_, information, kind,
                                                          std::move(dependencies));
    // Connected before the adapter is handed out, so that the busy state at the start of the first
    // check is recorded too. Whatever the constructor might announce is not.
    QObject::connect(adapter.get(), &UpdaterService::stateChanged,
                     [this](const EncodableMap& state) { states_.append(state); });
    return adapter;
  }

  // Runs a check and waits for the state that follows the loaded feed.
  void check(OrvaneUpdaterAdapter& adapter, bool userInitiated) {
    // Counted before the command: if the check ended within checkNow itself, a count taken
    // afterwards would already include its last state, and settle would wait for one that does not
    // come.
    const qsizetype before = states_.size();
    adapter.checkNow(userInitiated);
    settle(before);
  }

  // Tells the application's beta choice (which checks) and waits for the loaded feed.
  void tell(OrvaneUpdaterAdapter& adapter, bool beta) {
    // Counted first for the same reason as in check. The change itself starts a fetch, so no call
    // of checkNow is needed.
    const qsizetype before = states_.size();
    adapter.channelDidChange(beta);
    settle(before);
  }

  // Needs both conditions. The count keeps the idle state of an earlier check from ending the
  // wait: with two states recorded before, a third must arrive. The flag then lets the busy state
  // pass by until the fetch has ended. With 0, any recorded state will do, and the wait is only
  // for the updater to be idle.
  void settle(qsizetype before) {
    awaitTask(test::waitUntil([&] {
      return states_.size() > before &&
             states_.last().value("canCheckForUpdates") == EncodableValue(true);
    }));
  }

  // Needs at least one recorded state, since the last entry of an empty list must not be read.
  // Before the first check, tests ask the adapter's wire() instead.
  EncodableValue last(const char* key) const { return states_.last().value(key); }

  test::LoopbackService service_;
  MemoryNativePreferences defaults_;
  // Shared with the adapter, so the test moves the same clock on which the probes are scheduled.
  std::shared_ptr<test::FakeScheduler> scheduler_ = std::make_shared<test::FakeScheduler>();
  UpdateChoice answer_ = UpdateChoice::later;
  // Whether a browser opens the download page.
  bool browser_ = true;
  // The opener answers only when the test says so, as xdg-open does once it has looked.
  bool answerLater_ = false;
  // Callbacks in the order of the open calls; a test takes one out and calls it to play the
  // opener's late answer.
  QList<std::function<void(const UrlOpening&)>> pendingOpens_;
  QList<UpdateCheckOutcome> shown_;
  QList<UnopenedDownload> unopened_;
  // Filled only when the opener answers at once and with success, so it stays empty while
  // answerLater_ is set.
  QList<QUrl> opened_;
  // Each announced state in order, the busy ones included, from all adapters the test has made.
  QList<EncodableMap> states_;
};

// An automatic check: the result is in the state only, and the dialogs stay untouched.
TEST_F(OrvaneUpdaterAdapterTest, ALoadedFeedGivesTheCandidatesAndTheVersionToOffer) {
  const auto adapter = make();
  EXPECT_EQ(adapter->wire().value("canCheckForUpdates"), EncodableValue(true));
  check(*adapter, false);
  // The check announced itself busy first.
  EXPECT_EQ(states_.first().value("canCheckForUpdates"), EncodableValue(false));
  // Entries keep the feed's order, and those that cannot be offered are listed as well: 102
  // although the channel is stable, and 103 although it cannot be installed. Having no display
  // version, 103 shows its build version in that place.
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

TEST_F(OrvaneUpdaterAdapterTest, TheFeedIsAskedForWithTheProgramsOwnAgent) {
  const auto adapter = make();
  check(*adapter, false);
  // Must stop the test on failure, because the next line reads the first request. A count of one
  // also shows that a check asks for the feed once.
  ASSERT_EQ(service_.requestsTo(kFeedPath).size(), 1);
  EXPECT_EQ(service_.requestsTo(kFeedPath)[0].header("user-agent"), QByteArray("Orvane/1.0.0"));
}

// An unset toldBeta means that the application never told a choice, so the bundle's "stable"
// decides; that is a different case from being told false, though both give the same offer here.
// An unset skipped leaves the preference unwritten.
struct ChoiceRow {
  const char* name;
  std::optional<bool> toldBeta;
  std::optional<QString> skipped;
  // Null when no version is to be offered.
  EncodableValue available;
};

void PrintTo(const ChoiceRow& row, std::ostream* out) {
  *out << row.name;
}

// Adds the parameter to the plain fixture, which stays free of one so that the TEST_F tests can
// use it too.
class UpdaterChoices : public OrvaneUpdaterAdapterTest,
                       public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(UpdaterChoices, TheBetaChoiceAndTheSkippedVersionDecideTheOffer) {
  const ChoiceRow& row = GetParam();
  // Written before the adapter is made, so the value is there whenever the adapter first reads it.
  if (row.skipped)
    defaults_.setValue(OrvaneUpdaterAdapter::kSkippedVersionKey, *row.skipped);
  const auto adapter = make();
  if (row.toldBeta)
    tell(*adapter, *row.toldBeta);
  else
    check(*adapter, false);
  EXPECT_EQ(last("availableVersion"), row.available);
  EXPECT_EQ(last("skippedVersion"), row.skipped ? EncodableValue(*row.skipped) : EncodableValue());
}

// A skip removes a build, not the whole offer: with beta on and 101 skipped, 102 is still newer
// and 1.0.2 is offered; with 102 skipped, the offer falls back to 101. On stable with 101 skipped
// nothing remains, as 102 is not for that channel and 103 cannot be installed.
INSTANTIATE_TEST_SUITE_P(Rows, UpdaterChoices,
                         ::testing::Values(ChoiceRow{"default", {}, {}, "1.0.1"},
                                           ChoiceRow{"beta", true, {}, "1.0.2"},
                                           ChoiceRow{"no_beta", false, {}, "1.0.1"},
                                           ChoiceRow{"skipped", {}, "101", EncodableValue()},
                                           ChoiceRow{"skipped_but_beta", true, "101", "1.0.2"},
                                           ChoiceRow{"skipped_beta_build", true, "102", "1.0.1"}),
                         [](const ::testing::TestParamInfo<ChoiceRow>& info) {
                           return std::string(info.param.name);
                         });

// The application holds the choice in its settings; the updater follows what it is told, at
// once, from the feed it already has, over the bundle's release channel.
TEST_F(OrvaneUpdaterAdapterTest, TheApplicationsBetaChoiceIsFollowedAtOnce) {
  // The bundle says "beta" here, so that being told false has to win over it and moves the offer
  // from 1.0.2 to 1.0.1.
  const auto adapter = make(OrvaneHostKind::shipping, {}, QStringLiteral("beta"));
  check(*adapter, false);
  // Nothing told yet: the bundle's channel decides.
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.2"));
  test::CapturedLog log(LogLevel::info);

  // No wait between this and the next line: the new offer must come from the feed already loaded,
  // before the fetch that the change starts can bring anything.
  adapter->channelDidChange(false);
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.1"));
  EXPECT_TRUE(log.lines().join(u'\n').contains("updates follow the beta channel: false"))
      << log.lines().join(u'\n').toStdString();
  // Lets the fetch started by the change end and shows that its result keeps the offer. Only
  // idleness matters here, hence the 0.
  settle(0);
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.1"));

  adapter->channelDidChange(true);
  EXPECT_EQ(last("availableVersion"), EncodableValue("1.0.2"));
  settle(0);
  // The choice is the application's: nothing of it is stored on this side.
  EXPECT_FALSE(defaults_.value(QStringLiteral("lumeth.updates.beta-channel.v1")).has_value());
}

struct LabelRow {
  const char* name;
  QByteArray item;
};

void PrintTo(const LabelRow& row, std::ostream* out) {
  *out << row.name;
}

class UnlabelledUpdates : public OrvaneUpdaterAdapterTest,
                          public ::testing::WithParamInterface<LabelRow> {};

// The state carries no label for an item whose display version only repeats its build version,
// but a check the person asked for still offers it.
TEST_P(UnlabelledUpdates, AreOfferedToThePersonWhoChecks) {
  // Replaces the fixture's standard feed; it has to happen before the check asks for it.
  service_.respond("GET", kFeedPath, 200, feed({GetParam().item}));
  const auto adapter = make();
  answer_ = UpdateChoice::download;
  check(*adapter, true);
  // State and dialog differ on purpose: the state has no label to show and gives null, while the
  // dialog below names the build version 101 in place of a label.
  EXPECT_EQ(last("availableVersion"), EncodableValue());
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], available("101"));
  EXPECT_EQ(opened_, QList<QUrl>{QUrl("https://orvane.example/download")});
}

// A missing display version and one equal to the build version must lead to the same result.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnlabelledUpdates,
    ::testing::Values(LabelRow{"no_display_version",
                               "<item><o:version>101</o:version><o:os>linux</o:os>"
                               "<link>https://orvane.example/download</link></item>"},
                      LabelRow{"display_version_repeats_build", feedItem("101", "101")}),
    [](const ::testing::TestParamInfo<LabelRow>& info) { return std::string(info.param.name); });

// One adapter goes through all the answers in turn, so each step starts from what the one before
// left behind, above all the stored skip.
TEST_F(OrvaneUpdaterAdapterTest, ACheckTheUserAskedForShowsItsResultAndActsOnTheChoice) {
  const auto adapter = make();
  answer_ = UpdateChoice::download;
  check(*adapter, true);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], available("1.0.1"));
  EXPECT_EQ(opened_, QList<QUrl>{QUrl("https://orvane.example/download")});

  answer_ = UpdateChoice::skip;
  check(*adapter, true);
  // What is stored is the build version "101", not the display version "1.0.1" that the dialog
  // showed.
  EXPECT_EQ(defaults_.value(OrvaneUpdaterAdapter::kSkippedVersionKey), EncodableValue("101"));
  EXPECT_EQ(last("availableVersion"), EncodableValue());
  EXPECT_EQ(last("skippedVersion"), EncodableValue("101"));

  // Asked for again, the skipped version is offered again, said to be the skipped one.
  answer_ = UpdateChoice::later;
  check(*adapter, true);
  EXPECT_EQ(shown_.last(), skippedOffer("1.0.1"));
  EXPECT_EQ(defaults_.value(OrvaneUpdaterAdapter::kSkippedVersionKey), EncodableValue("101"));

  // Build 100 is the installed one, so nothing is newer. The skip of 101 is still stored and must
  // not turn this answer into a skipped one.
  service_.respond("GET", kFeedPath, 200, feed({feedItem("100", "1.0.0")}));
  check(*adapter, true);
  EXPECT_EQ(shown_.last(), (UpdateCheckOutcome{UpdateCheckOutcome::Kind::upToDate, {}, {}}));

  service_.respond("GET", kFeedPath, 503, "busy");
  check(*adapter, true);
  EXPECT_EQ(shown_.last(), failed(UpdateCheckOutcome::Failure::unusableAnswer));
  // Counted over all five checks: only the first was answered with a download, and neither the
  // skip nor the later answers opened a page.
  EXPECT_EQ(opened_.size(), 1);
  EXPECT_TRUE(unopened_.isEmpty());
}

// Pairs what the person is told with what the log must hold; the two are checked apart because the
// outcome carries only the kind of failure.
struct FailureRow {
  const char* name;
  int status;  // 0: nobody listens
  QByteArray body;
  UpdateCheckOutcome::Failure failure;
  const char* logged;  // part of the details in the log
};

void PrintTo(const FailureRow& row, std::ostream* out) {
  *out << row.name;
}

class FailedChecks : public OrvaneUpdaterAdapterTest,
                     public ::testing::WithParamInterface<FailureRow> {};

// The person learns whether to look at the connection or to wait; what went wrong, with the
// feed's address, is in the log only.
TEST_P(FailedChecks, SayWhatThePersonCanDoAndLogTheDetails) {
  const FailureRow& row = GetParam();
  QString feedUrl;
  if (row.status == 0) {
    // Listens only to get a free port number from the system. The server closes at the end of this
    // block, before the check runs, so connecting to that port is refused; if it lived on, the
    // connection would be accepted and the check would have no answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    feedUrl = QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(closed.serverPort());
  } else {
    service_.respond("GET", kFeedPath, row.status, row.body);
  }
  const auto adapter = make(OrvaneHostKind::shipping, feedUrl);
  // Started after the adapter is made, so the lines searched come from the check and not from the
  // construction.
  test::CapturedLog log;
  check(*adapter, true);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], failed(row.failure));
  const QString lines = log.lines().join(u'\n');
  EXPECT_TRUE(lines.contains("the update check failed") && lines.contains(row.logged))
      << lines.toStdString();
}

// A 200 with a body cut off in mid-element counts the same as a 500: the server was reached but
// its answer is of no use. Only the refused connection is "unreachable".
INSTANTIATE_TEST_SUITE_P(
    Rows, FailedChecks,
    ::testing::Values(
        FailureRow{"server_error", 500, "oops", UpdateCheckOutcome::Failure::unusableAnswer,
                   "Internal Server Error"},
        FailureRow{"not_a_feed", 200, "<rss><channel><item>",
                   UpdateCheckOutcome::Failure::unusableAnswer, "not well-formed"},
        FailureRow{"nobody_listens", 0, {}, UpdateCheckOutcome::Failure::unreachable, "refused"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// The http link does not keep the version from being offered: the dialog is shown once, and the
// page is refused only when the user chooses to download.
TEST_F(OrvaneUpdaterAdapterTest, ADownloadPageThatIsNotHttpsIsNotOpened) {
  service_.respond("GET", kFeedPath, 200,
                   feed({feedItem("101", "1.0.1", nullptr, "http://orvane.example/download")}));
  const auto adapter = make();
  answer_ = UpdateChoice::download;
  check(*adapter, true);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(opened_.isEmpty());
  // Said, without an address to copy.
  EXPECT_EQ(unopened_, (QList<UnopenedDownload>{{"1.0.1", QUrl()}}));
}

TEST_F(OrvaneUpdaterAdapterTest, ADownloadPageNoBrowserOpensIsShownWithItsAddress) {
  // Makes the opener fail at once. The link itself is https and acceptable, so unlike a refused
  // page it is passed on with its address.
  browser_ = false;
  const auto adapter = make();
  answer_ = UpdateChoice::download;
  test::CapturedLog log;
  check(*adapter, true);
  EXPECT_EQ(unopened_,
            (QList<UnopenedDownload>{{"1.0.1", QUrl("https://orvane.example/download")}}));
  EXPECT_TRUE(log.lines().join(u'\n').contains("no browser opened the download page"));
}

// What the last check found, for the screens that would otherwise claim "up to date": nothing
// before a check ends, a newer build also when it has no label, and a failure as a failure
// even after an earlier feed said otherwise.
TEST_F(OrvaneUpdaterAdapterTest, TheStateSaysWhatTheLastCheckFound) {
  // The steps run in order on one adapter, so each also shows that the result before it is
  // replaced. After the 500, for example, the state must say "failed" and offer nothing, although
  // the step before had found build 101.
  struct Step {
    const char* name;
    int status;
    QByteArray body;
    EncodableValue lastCheck;
    EncodableValue availableVersion;
  };
  const QByteArray unlabelled =
      "<item><o:version>101</o:version><o:os>linux</o:os>"
      "<link>https://orvane.example/download</link></item>";
  const QList<Step> steps{
      {"a labelled newer build", 200, kStandardFeed, "updateFound", "1.0.1"},
      {"a newer build without a label", 200, feed({unlabelled}), "updateFound", EncodableValue()},
      {"a server error after a loaded feed", 500, "oops", "failed", EncodableValue()},
      {"nothing newer", 200, feed({feedItem("100", "1.0.0")}), "upToDate", EncodableValue()},
      {"not a feed", 200, "<rss><channel>", "failed", EncodableValue()},
  };
  const auto adapter = make();
  // Null stands for "no check has ended yet", which screens must be able to tell from "upToDate".
  EXPECT_EQ(adapter->wire().value("lastCheck"), EncodableValue());
  for (const Step& step : steps) {
    service_.respond("GET", kFeedPath, step.status, step.body);
    check(*adapter, false);
    EXPECT_EQ(last("lastCheck"), step.lastCheck) << step.name;
    EXPECT_EQ(last("availableVersion"), step.availableVersion) << step.name;
  }
  // Skipping the only newer build never makes the last feed's answer "up to date".
  service_.respond("GET", kFeedPath, 200, feed({unlabelled}));
  check(*adapter, false);
  answer_ = UpdateChoice::skip;
  // The check finds 101 and the dialog answers with a skip, so the state settled on is already the
  // one after the skip: 101 is still in the feed, but left out.
  check(*adapter, true);
  EXPECT_EQ(last("lastCheck"), EncodableValue("skipped"));
}

struct SkipRow {
  const char* name;
  QList<QByteArray> items;
  const char* skipped;  // the build version the user skipped
  bool beta;            // the application follows the beta channel
  // After an automatic check:
  EncodableValue lastCheck;
  EncodableValue availableVersion;
  // What a check the user asks for then shows.
  UpdateCheckOutcome asked;
};

void PrintTo(const SkipRow& row, std::ostream* out) {
  *out << row.name;
}

// Each row runs an automatic check and then one the user asks for, over the same feed and the same
// stored skip.
class SkippedVersions : public OrvaneUpdaterAdapterTest,
                        public ::testing::WithParamInterface<SkipRow> {};

// A skipped version is left out of the automatic checks only, which never call the feed "up to
// date" while it holds a newer build; a check the user asks for offers the newest build again.
TEST_P(SkippedVersions, AreLeftOutOfTheAutomaticChecksOnly) {
  const SkipRow& row = GetParam();
  service_.respond("GET", kFeedPath, 200, feed(row.items));
  defaults_.setValue(OrvaneUpdaterAdapter::kSkippedVersionKey, row.skipped);
  const auto adapter = make();
  // Sets the channel and also serves as the automatic check, since a change of channel fetches the
  // feed without showing a dialog.
  tell(*adapter, row.beta);
  EXPECT_EQ(last("lastCheck"), row.lastCheck);
  EXPECT_EQ(last("availableVersion"), row.availableVersion);
  EXPECT_TRUE(shown_.isEmpty());

  // The answer is still the fixture's default, "later", which is why the skip and the state must
  // come out unchanged below.
  check(*adapter, true);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], row.asked);
  // The answer "later" keeps the skip, and the automatic view with it.
  EXPECT_EQ(last("skippedVersion"), EncodableValue(row.skipped));
  EXPECT_EQ(last("lastCheck"), row.lastCheck);
  EXPECT_EQ(last("availableVersion"), row.availableVersion);
}

const UpdateCheckOutcome kUpToDate{UpdateCheckOutcome::Kind::upToDate, {}, {}};

// The skip of 102 works in two ways. When the feed holds only 101, that older build is left out of
// the automatic view as well; when the feed still lists 102, 101 is offered as 1.0.1, with beta on
// or off. A check the user asks for takes the newest build of the channel, and it is marked as
// skipped only if it is the very build that was skipped: with beta on that is 102, with beta off
// it is 101, unmarked.
INSTANTIATE_TEST_SUITE_P(
    Rows, SkippedVersions,
    ::testing::Values(SkipRow{"the_only_newer_build",
                              {feedItem("101", "1.0.1")},
                              "101",
                              false,
                              "skipped",
                              EncodableValue(),
                              skippedOffer("1.0.1")},
                      SkipRow{"older_than_the_skipped",
                              {feedItem("101", "1.0.1")},
                              "102",
                              false,
                              "skipped",
                              EncodableValue(),
                              available("1.0.1")},
                      SkipRow{"a_newer_build_since",
                              {feedItem("101", "1.0.1"), feedItem("103", "1.0.3")},
                              "101",
                              false,
                              "updateFound",
                              "1.0.3",
                              available("1.0.3")},
                      SkipRow{"a_skipped_beta_while_beta_is_off",
                              {feedItem("101", "1.0.1"), feedItem("102", "1.0.2", "beta")},
                              "102",
                              false,
                              "updateFound",
                              "1.0.1",
                              available("1.0.1")},
                      SkipRow{"a_skipped_beta_while_beta_is_on",
                              {feedItem("101", "1.0.1"), feedItem("102", "1.0.2", "beta")},
                              "102",
                              true,
                              "updateFound",
                              "1.0.1",
                              skippedOffer("1.0.2")},
                      SkipRow{"nothing_newer",
                              {feedItem("100", "1.0.0")},
                              "100",
                              false,
                              "upToDate",
                              EncodableValue(),
                              kUpToDate}),
    [](const ::testing::TestParamInfo<SkipRow>& info) { return std::string(info.param.name); });

// The opener started fine and only then found no browser: its later answer is what counts.
TEST_F(OrvaneUpdaterAdapterTest, ADownloadPageTheOpenerLaterFailsToShowIsGivenToCopy) {
  // Has to be set before the check, because the opener is called as soon as the dialog answers.
  answerLater_ = true;
  auto adapter = make();
  answer_ = UpdateChoice::download;
  test::CapturedLog log;
  check(*adapter, true);
  // The page was handed over but not yet judged, so the next line expects no message to the user
  // so far.
  ASSERT_EQ(pendingOpens_.size(), 1);
  EXPECT_TRUE(unopened_.isEmpty());
  pendingOpens_.takeFirst()({false, QStringLiteral("xdg-open exited with 3: no method available")});
  EXPECT_EQ(unopened_,
            (QList<UnopenedDownload>{{"1.0.1", QUrl("https://orvane.example/download")}}));
  EXPECT_TRUE(log.lines().join(u'\n').contains("no method available"));

  // A page that did open says nothing more; an answer after the updater went changes nothing.
  check(*adapter, true);
  pendingOpens_.takeFirst()({true, {}});
  check(*adapter, true);
  // Takes the callback out so that it can be called once the adapter is destroyed. It must then
  // neither reach the dead adapter nor report the page, so the count stays at the one entry from
  // the first failure.
  std::function<void(const UrlOpening&)> late = pendingOpens_.takeFirst();
  ASSERT_EQ(pendingOpens_.size(), 0);
  adapter.reset();
  late({false, QStringLiteral("xdg-open exited with 3")});
  EXPECT_EQ(unopened_.size(), 1);
}

TEST_F(OrvaneUpdaterAdapterTest, ProbesAfterFourSecondsThenEverySixHours) {
  using namespace std::chrono_literals;
  const auto adapter = make();
  // Called twice on purpose: the second call must not start another cycle, and the exact request
  // counts below hold for a single one.
  adapter->startProbing();
  adapter->startProbing();
  const auto requests = [this] { return service_.requestsTo(kFeedPath).size(); };
  // A probe that fires starts a fetch at once: the updater is busy until it ends.
  const auto idle = [&adapter] {
    return adapter->wire().value("canCheckForUpdates") == EncodableValue(true);
  };
  // Waits for the exact number of requests, so a surplus one makes the wait fail. Idleness is
  // needed as well: the service sees a request before the adapter has dealt with the answer, and
  // the clock should not move on until then.
  const auto probed = [&](qsizetype count) {
    awaitTask(test::waitUntil([&] { return requests() == count && idle(); }));
  };
  // Stops one millisecond short of the four seconds, so that the next step of 1 ms pins the moment
  // of the first probe from both sides.
  scheduler_->advance(3999ms);
  EXPECT_TRUE(idle());
  scheduler_->advance(1ms);
  EXPECT_FALSE(idle());
  probed(1);
  // Six hours are counted from the probe before, not from startProbing: the second one falls at
  // six hours and four seconds of the scheduler's time.
  scheduler_->advance(6h - 1ms);
  EXPECT_TRUE(idle());
  scheduler_->advance(1ms);
  EXPECT_FALSE(idle());
  probed(2);

  // A channel change checks and starts the cycle again: the next probe is six hours after it.
  scheduler_->advance(3h);
  // Comes three hours into the cycle. The old cycle would fire three hours from here, yet the
  // updater is still idle at that point; it fires only after three more, six hours after the
  // change.
  adapter->channelDidChange(false);
  probed(3);
  scheduler_->advance(3h);
  EXPECT_TRUE(idle());
  scheduler_->advance(3h);
  EXPECT_FALSE(idle());
  probed(4);
}

// The application tells its choice right at start: that check stands for the first probe.
TEST_F(OrvaneUpdaterAdapterTest, AChannelChangeBeforeTheFirstProbeStandsForIt) {
  using namespace std::chrono_literals;
  const auto adapter = make();
  adapter->startProbing();
  const auto requests = [this] { return service_.requestsTo(kFeedPath).size(); };
  const auto idle = [&adapter] {
    return adapter->wire().value("canCheckForUpdates") == EncodableValue(true);
  };
  // Well before the four seconds, so the change comes while the first probe is still due.
  scheduler_->advance(1s);
  tell(*adapter, false);
  EXPECT_EQ(requests(), 1);
  // The four-second mark lies within this span. Had the first probe been left in place, it would
  // have started a fetch there and the updater would not be idle on the next line.
  scheduler_->advance(6h - 1ms);
  EXPECT_TRUE(idle());
  scheduler_->advance(1ms);
  EXPECT_FALSE(idle());
  awaitTask(test::waitUntil([&] { return requests() == 2 && idle(); }));
}

TEST_F(OrvaneUpdaterAdapterTest, RedirectsStayOnHttps) {
  // The target is the loopback service itself, which is among the allowed addresses, so this
  // redirect is followed.
  service_.redirect("GET", QStringLiteral("/moved.xml"), service_.url(kFeedPath).toString());
  const auto followed = make(OrvaneHostKind::shipping, service_.url("/moved.xml").toString());
  check(*followed, true);
  EXPECT_EQ(shown_.last().kind, UpdateCheckOutcome::Kind::available);

  // Leads to plain http on a host that is not loopback; the check has to fail at the redirect,
  // before a feed is read from there.
  service_.redirect("GET", QStringLiteral("/away.xml"),
                    QStringLiteral("http://updates.orvane.example/appcast.xml"));
  // Records into the same lists as the first adapter, which is idle by now, so the last entries
  // belong to this one.
  const auto refused = make(OrvaneHostKind::shipping, service_.url("/away.xml").toString());
  test::CapturedLog log;
  check(*refused, true);
  EXPECT_EQ(shown_.last(), failed(UpdateCheckOutcome::Failure::unusableAnswer));
  EXPECT_TRUE(log.lines().join(u'\n').contains("not an https address"))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(refused->wire().value("candidates"), EncodableValue(EncodableList{}));
}

struct AddressRow {
  const char* address;
  bool allowed;
};

void PrintTo(const AddressRow& row, std::ostream* out) {
  *out << row.address;
}

// Needs no fixture, as the address rule is a static function that works without an adapter.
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
  // No identifier makes the development host. The shipping identifier alone does not make a
  // configured one, because the bundle information below has no feed address.
  for (const std::optional<QString>& identifier :
       {std::optional<QString>(), std::optional<QString>(kShippingBundleIdentifier)}) {
    testing::HostSetup setup;
    setup.bundleIdentifier = identifier;
    setup.bundleInformation = EncodableMap{{"CFBundleVersion", "100"}};
    testing::PlatformHarness harness(setup, [](PlatformBackends& backends) {
      // Puts the real adapter behind the channel, given only a scheduler. Dialogs and opener stay
      // unset, since an unconfigured host refuses a check before it has a result to show.
      backends.updater = [](NativePreferences& defaults, std::optional<EncodableMap> information,
                            OrvaneHostKind kind) {
        OrvaneUpdaterAdapter::Dependencies dependencies;
        dependencies.scheduler = std::make_shared<test::FakeScheduler>();
        return std::make_unique<OrvaneUpdaterAdapter>(defaults, information, kind,
                                                      std::move(dependencies));
      };
    });
    // Asking for the state is answered normally, with every key present: the missing feed shows up
    // as values, and only the commands below fail.
    EXPECT_EQ(harness.ask("updaterState").value,
              EncodableValue(EncodableMap{{"isConfigured", false},
                                          {"canCheckForUpdates", false},
                                          {"candidates", EncodableList{}},
                                          {"availableVersion", EncodableValue()},
                                          {"skippedVersion", EncodableValue()},
                                          {"lastCheck", EncodableValue()}}));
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

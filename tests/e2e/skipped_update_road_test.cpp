// A version the person skipped, through the whole program (bin/Orvane of a build whose update
// feed is the service double's, on a private X server with a window manager, D-Bus, PulseAudio):
// the automatic checks leave it out, the Settings foot says that it was skipped instead of
// "Up to date", and a check the person asks for offers it again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/support/ui/program_pointer.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

const QString kFeedPath = QStringLiteral("/appcast.xml");
// Newer than the build tree's build number ("1").
const QByteArray kFeed =
    "<?xml version=\"1.0\"?><rss xmlns:o=\"https://orvane.example/feed\"><channel><item>"
    "<o:version>200</o:version><o:displayVersion>2.0.0</o:displayVersion><o:os>linux</o:os>"
    "<link>https://orvane.example/download</link></item></channel></rss>";

struct SkipTexts {
  const char* name;
  const char* language;
  const char* appearance;
  QString settings;  // the sidebar row
  QString available;
  QString download;
  QString skip;
  QString upToDate;
  QString skippedFoot;
  QString offered;  // the dialog's text when a version is offered
  QString later;
};

void PrintTo(const SkipTexts& texts, std::ostream* out) {
  *out << texts.name;
}

const SkipTexts kEnglishLight{"EnglishLight",
                              "en",
                              "light",
                              "Settings",
                              "2.0.0 available",
                              "Download update…",
                              "Skip this version",
                              "Up to date · Check for updates",
                              "2.0.0 skipped · Check for updates",
                              "A new version of Orvane is available.",
                              "Later"};
const SkipTexts kChineseDark{"ChineseDark",
                             "zh-Hans",
                             "dark",
                             "设置",
                             "2.0.0 可用",
                             "下载更新…",
                             "跳过此版本",
                             "已是最新 · 检查更新",
                             "已跳过 2.0.0 · 检查更新",
                             "Orvane 有新版本可用。",
                             "稍后"};

class SkippedUpdateTest : public RoadFixture, public ::testing::WithParamInterface<SkipTexts> {
 protected:
  // A program tree of the test's own, whose build names `feed` as its update feed: the program
  // and its Info.json copied, everything else linked to the build tree's.
  bool makeProgramWithFeed(const QUrl& feed, QString& why) {
    const QString build = qEnvironmentVariable("ORVANE_BUILD_DIR");
    if (!tree_.isValid() || build.isEmpty()) {
      why = QStringLiteral("no folder for the program tree");
      return false;
    }
    const QDir from(build);
    const QDir to(tree_.path());
    const auto linkAll = [&](const QString& folder, const QStringList& except) {
      to.mkpath(folder);
      for (const QString& entry :
           QDir(from.filePath(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (!except.contains(entry) &&
            !QFile::link(from.filePath(folder + u'/' + entry), to.filePath(folder + u'/' + entry)))
          return false;
      }
      return true;
    };
    if (!linkAll(QStringLiteral("bin"), {QStringLiteral("Orvane")}) ||
        !QFile::copy(from.filePath(QStringLiteral("bin/Orvane")),
                     to.filePath(QStringLiteral("bin/Orvane"))) ||
        !QFile::link(from.filePath(QStringLiteral("lib")), to.filePath(QStringLiteral("lib"))) ||
        !QFile::link(from.filePath(QStringLiteral("libexec")),
                     to.filePath(QStringLiteral("libexec"))) ||
        !linkAll(QStringLiteral("share"), {QStringLiteral("orvane")}) ||
        !linkAll(QStringLiteral("share/orvane"), {QStringLiteral("Info.json")})) {
      why = QStringLiteral("the program tree could not be made");
      return false;
    }
    QFile info(from.filePath(QStringLiteral("share/orvane/Info.json")));
    if (!info.open(QIODevice::ReadOnly)) {
      why = QStringLiteral("no Info.json in the build tree");
      return false;
    }
    QJsonObject keys = QJsonDocument::fromJson(info.readAll()).object();
    keys.insert(QStringLiteral("LumethUpdateFeedURL"), feed.toString());
    QFile written(to.filePath(QStringLiteral("share/orvane/Info.json")));
    if (!written.open(QIODevice::WriteOnly) || written.write(QJsonDocument(keys).toJson()) <= 0) {
      why = QStringLiteral("the program tree's Info.json could not be written");
      return false;
    }
    return true;
  }

  // Scrolls the Settings page down to its foot with the mouse wheel, as a person does.
  bool scrollToFoot() {
    const std::optional<testing::ProgramWindow> main = harness->mainWindow();
    if (!main)
      return false;
    const QPoint over =
        main->position + QPoint(main->size.width() * 2 / 3, main->size.height() / 2);
    return testing::xdotool({QStringLiteral("mousemove"), QString::number(over.x()),
                             QString::number(over.y()), QStringLiteral("click"),
                             QStringLiteral("--repeat"), QStringLiteral("60"),
                             QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("5")});
  }

  void shoot(const QString& name) {
    harness->screenshot(
        QStringLiteral("skipped-update-%1-%2").arg(name, QString::fromLatin1(GetParam().name)));
  }

  QTemporaryDir tree_;
};

TEST_P(SkippedUpdateTest, ASkippedVersionIsSaidAndOfferedWhenThePersonAsks) {
  const SkipTexts& texts = GetParam();
  RoadSetup setup;
  setup.accessible = true;
  setup.language = QString::fromLatin1(texts.language);
  setup.appearance = QString::fromLatin1(texts.appearance);
  setup.programTree = tree_.path();
  prepareHarness(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  LoopbackService& service = harness->service();
  service.respond("GET", kFeedPath, 200, kFeed);
  QString why;
  ASSERT_TRUE(makeProgramWithFeed(service.url(kFeedPath), why)) << why.toStdString();
  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();
  ASSERT_TRUE(harness->clickNamed(texts.settings)) << harness->log().toStdString();

  // The first automatic check finds the new version.
  ASSERT_TRUE(harness->waitForAccessibleName(texts.available)) << harness->log().toStdString();
  ASSERT_TRUE(scrollToFoot());
  ASSERT_TRUE(harness->waitForShowing(texts.download)) << harness->log().toStdString();
  shoot(QStringLiteral("available"));
  ASSERT_TRUE(harness->clickNamed(texts.download));
  ASSERT_TRUE(harness->waitForShowing(texts.skip)) << harness->log().toStdString();
  shoot(QStringLiteral("offered"));
  ASSERT_TRUE(harness->clickNamed(texts.skip));

  // Skipped: the foot says so, and never that Orvane is up to date.
  const bool toldSkipped = harness->waitForAccessibleName(texts.skippedFoot);
  shoot(QStringLiteral("skipped-foot"));
  EXPECT_TRUE(toldSkipped) << "the foot does not say that 2.0.0 was skipped";
  EXPECT_FALSE(harness->accessibleNames().contains(texts.upToDate));

  // The person asks: the skipped version is offered again.
  const QString check = toldSkipped ? texts.skippedFoot : texts.upToDate;
  ASSERT_TRUE(harness->clickNamed(check)) << harness->log().toStdString();
  const std::optional<testing::AccessibilityBus::Object> offered =
      harness->waitForShowing(texts.offered);
  shoot(QStringLiteral("asked"));
  EXPECT_TRUE(offered.has_value()) << "a check the person asked for did not offer 2.0.0";
  EXPECT_TRUE(harness->clickNamed(texts.later));
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, SkippedUpdateTest,
                         ::testing::Values(kEnglishLight, kChineseDark),
                         [](const ::testing::TestParamInfo<SkipTexts>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::test::e2e

// The real program on the desktop's own facilities, as a user meets them: the key caps of the
// home page under two keyboard layouts (read from the accessible names the widgets publish), the
// tray icon's menu under a real tray host (clicked with xdotool), and the updater against a
// loopback feed: asked at start, offering what it found, following the beta switch, and its
// dialogs clicked through to a download page that no browser opens.
#include <gtest/gtest.h>

#include <signal.h>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <string_view>

#include "tests/support/dbus/accessibility_bus.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/private_tray_host.h"
#include "tests/support/private_x_session.h"
#include "tests/support/program_home.h"
#include "tests/support/program_install.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/ui/program_main_window.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test {
namespace {

using testing::AccessibilityBus;
using testing::kProgramGuardMs;
using testing::pollUntil;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

// How long an open tray menu must stay open: an earlier build closed it at once, and a
// recording's status line changes under it every second.
constexpr int kMenuStaysOpenMs = 2000;
// The first update probe is due 4 s after start and the next one 6 h later: a feed asked within
// half a minute was asked by the first, even on a loaded machine (a sanitizer build among other
// tests starts the program in seconds).
constexpr qint64 kFeedAskedWithinMs = 30000;
// Lets the first paint of a window reach the server before it is grabbed; only looked at.
constexpr int kSettleMs = 1500;

const QString kFeedPath = QStringLiteral("/appcast.xml");

QByteArray newerFeed() {
  return "<?xml version=\"1.0\"?><rss xmlns:o=\"https://orvane.example/feed\"><channel><item>"
         "<o:version>99999</o:version><o:displayVersion>9.9.9</o:displayVersion>"
         "<o:os>linux</o:os><link>https://orvane.example/download</link></item></channel></rss>";
}

class RealBackendsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    ASSERT_TRUE(home.valid());
    ASSERT_TRUE(x.open());
    ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
    // A user past onboarding: the home page shows, not the guide over it.
    ASSERT_TRUE(home.storeSettings(QJsonObject{{"lumeth.ui.language", "en"},
                                               {"lumeth.appearance", "light"},
                                               {"lumeth.onboarding.completed.v1", true}}));
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(kProgramGuardMs);
    }
  }

  void start(const QString& path = testing::programPath(),
             QProcessEnvironment environment = QProcessEnvironment()) {
    if (environment.isEmpty())
      environment = home.environment();
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    started.start();
    program.start(path, {});
    ASSERT_TRUE(program.waitForStarted(kProgramGuardMs)) << program.errorString().toStdString();
  }

  std::optional<ProgramWindow> mainWindow() { return testing::waitForMainWindow(x, program); }

  void screenshot(const ProgramWindow& window, const QString& caseName,
                  LumethColorScheme scheme = LumethColorScheme::light,
                  LumethUILanguage language = LumethUILanguage::en) {
    QThread::msleep(kSettleMs);
    QCoreApplication::processEvents();
    const QImage pixels = QGuiApplication::primaryScreen()->grabWindow(window.id).toImage();
    ASSERT_FALSE(pixels.isNull());
    QDir().mkpath(screenshotFolder());
    const QString file = QDir(screenshotFolder())
                             .filePath(screenshotFileName(QStringLiteral("real-backends"), caseName,
                                                          scheme, language));
    EXPECT_TRUE(pixels.save(file)) << file.toStdString();
  }

  static void run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    ASSERT_TRUE(process.waitForFinished(kProgramGuardMs)) << tool.toStdString() << " did not run";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  QByteArray log() { return logged += program.readAllStandardError(); }

  // The sound server whose microphone the program records (PULSE_SERVER reaches the program): a
  // user with a microphone sees no first-run sheet over the home page.
  testing::PrivatePulseServer pulse{testing::PrivatePulseServer::Options{true}};
  ProgramHome home;
  ProgramWindows x;
  QProcess program;
  QElapsedTimer started;
  QByteArray logged;
};

// The session bus and accessibility bus the program publishes its widgets on.
class AccessibleProgramTest : public RealBackendsProgramTest {
 protected:
  void SetUp() override {
    RealBackendsProgramTest::SetUp();
    if (HasFatalFailure() || IsSkipped())
      return;
    ORVANE_REQUIRE_SERVICE(session.running(), session.failure().toStdString());
    accessibility = std::make_unique<AccessibilityBus>(session.environment());
    ORVANE_REQUIRE_SERVICE(accessibility->running(), accessibility->failure().toStdString());
  }

  QProcessEnvironment publishing() const {
    return AccessibilityBus::publishing(home.environment());
  }

  // Polls the program's accessible names until one equals `name`.
  bool showsName(const QString& name) {
    return pollUntil([&] {
             names = accessibility->names(program.processId());
             return names.contains(name) || program.state() == QProcess::NotRunning;
           }) &&
           names.contains(name);
  }

  testing::PrivateSessionBus session;
  std::unique_ptr<AccessibilityBus> accessibility;
  QStringList names;
};

TEST_F(AccessibleProgramTest, TheHomeKeyCapsFollowTheKeyboardLayout) {
  run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
  start(testing::programPath(), publishing());
  const std::optional<ProgramWindow> window = mainWindow();
  ASSERT_TRUE(window) << log().toStdString();

  // The default chords: Alt with the key the U.S. layout calls M for meetings, and with the one
  // it calls A for quick capture.
  ASSERT_TRUE(showsName(QStringLiteral("Alt+A"))) << names.join(u'|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Alt+M"))) << names.join(u'|').toStdString();
  EXPECT_FALSE(names.contains(QStringLiteral("Alt+KeyA"))) << names.join(u'|').toStdString();
  screenshot(*window, QStringLiteral("home-us"));

  // On a French keyboard the same keys type Q and the comma; the running program follows.
  run(QStringLiteral("setxkbmap"), {QStringLiteral("fr")});
  ASSERT_TRUE(showsName(QStringLiteral("Alt+Q"))) << names.join(u'|').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Alt+,"))) << names.join(u'|').toStdString();
  EXPECT_FALSE(names.contains(QStringLiteral("Alt+A"))) << names.join(u'|').toStdString();
  screenshot(*window, QStringLiteral("home-fr"));
  run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
}

TEST_F(AccessibleProgramTest, AFeedOfferingANewerVersionIsAskedAtStartAndTheUpdateShows) {
  LoopbackService feed;
  feed.respond("GET", kFeedPath, 200, newerFeed());
  const testing::ProgramInstall install(
      QJsonObject{{"LumethUpdateFeedURL", feed.url(kFeedPath).toString()}});
  ASSERT_TRUE(install.valid()) << install.failure().toStdString();
  start(install.programPath(), publishing());

  // Asked without anything done by the user: the first probe.
  ASSERT_TRUE(pollUntil([&] {
    return !feed.requestsTo(kFeedPath).isEmpty() || program.state() == QProcess::NotRunning;
  })) << log().toStdString();
  ASSERT_FALSE(feed.requestsTo(kFeedPath).isEmpty()) << log().toStdString();
  EXPECT_LT(started.elapsed(), kFeedAskedWithinMs);

  // The sidebar's update button offers the version found.
  const std::optional<ProgramWindow> window = mainWindow();
  ASSERT_TRUE(window) << log().toStdString();
  EXPECT_TRUE(showsName(QStringLiteral("Update to 9.9.9"))) << names.join(u'|').toStdString();
  screenshot(*window, QStringLiteral("update-offered"));
}

// The updater's texts in one interface language.
struct UpdateTexts {
  const char* language;  // "lumeth.ui.language"
  const char* appearance;
  QString settings;         // the sidebar row
  QString checkForUpdates;  // the foot once a check found nothing newer
  QString footAfterAFailedCheck;
  QString footNewerBuild;  // beside its download button
  QString footDownload;
  QString updateTo;  // the sidebar's update button, before the version
  QString betaUpdates;
  QString dialogTitle;
  QString available;
  QString upToDate;
  QString download;
  QString noBrowser;
  QString copyAddress;
  QString checkFailed;
};

const UpdateTexts kEnglishLight{"en",
                                "light",
                                "Settings",
                                "Up to date · Check for updates",
                                "Couldn't check for updates · Try again",
                                "A newer build is available",
                                "Download update…",
                                "Update to ",
                                "Beta updates",
                                "Software Update",
                                "A new version of Orvane is available.",
                                "Orvane is up to date.",
                                "Download",
                                "No web browser could be opened. Set a default browser and try "
                                "again.",
                                "Copy Address",
                                "Could not check for updates."};
const UpdateTexts kChineseDark{"zh-Hans",
                               "dark",
                               "设置",
                               "已是最新 · 检查更新",
                               "无法检查更新 · 重试",
                               "有更新的版本可用",
                               "下载更新…",
                               "更新到 ",
                               "内测版更新",
                               "软件更新",
                               "Orvane 有新版本可用。",
                               "Orvane 已是最新版本。",
                               "下载",
                               "无法打开网页浏览器。请设置默认浏览器后重试。",
                               "复制地址",
                               "无法检查更新。"};

void PrintTo(const UpdateTexts& texts, std::ostream* out) {
  *out << texts.language;
}

// A feed item; no display version when `display` is null.
QByteArray feedItem(const char* version, const char* display, const char* channel = nullptr) {
  QByteArray item = QByteArray("<item><o:version>") + version + "</o:version><o:os>linux</o:os>";
  if (display != nullptr)
    item += QByteArray("<o:displayVersion>") + display + "</o:displayVersion>";
  if (channel != nullptr)
    item += QByteArray("<o:channel>") + channel + "</o:channel>";
  return item + "<link>https://orvane.example/download/orvane-" + version + "</link></item>";
}

QByteArray feedOf(const QList<QByteArray>& items) {
  return "<?xml version=\"1.0\"?><rss xmlns:o=\"https://orvane.example/feed\"><channel>" +
         items.join() + "</channel></rss>";
}

// The updater of a release build (build 100 of 1.0.0 on `channel`) asking a loopback feed, in the
// interface language and appearance of the row, driven with the pointer as a person does.
class UpdateTrialTest : public AccessibleProgramTest,
                        public ::testing::WithParamInterface<UpdateTexts> {
 protected:
  const UpdateTexts& texts() const { return GetParam(); }
  LumethColorScheme scheme() const {
    return std::string_view(texts().appearance) == "dark" ? LumethColorScheme::dark
                                                          : LumethColorScheme::light;
  }
  LumethUILanguage language() const {
    return std::string_view(texts().language) == "en" ? LumethUILanguage::en
                                                      : LumethUILanguage::zhHans;
  }

  // Where no browser can be found: a desktop with nothing that opens web pages (no xdg-open
  // either), or one with xdg-utils installed and no browser, whose xdg-open starts and fails.
  enum class Desktop { nothingOpensPages, xdgOpenWithoutBrowser };

  // Starts the release build with `settings` stored, on a desktop where no browser can be found.
  void startRelease(const QString& channel, QJsonObject settings = {},
                    Desktop desktop = Desktop::nothingOpensPages) {
    settings.insert("lumeth.ui.language", texts().language);
    settings.insert("lumeth.appearance", texts().appearance);
    settings.insert("lumeth.onboarding.completed.v1", true);
    ASSERT_TRUE(home.storeSettings(settings));
    install.emplace(QJsonObject{{"LumethUpdateFeedURL", feed.url(kFeedPath).toString()},
                                {"CFBundleShortVersionString", "1.0.0"},
                                {"CFBundleVersion", "100"},
                                {"LumethReleaseChannel", channel}});
    ASSERT_TRUE(install->valid()) << install->failure().toStdString();
    QProcessEnvironment environment = publishing();
    if (desktop == Desktop::nothingOpensPages)
      environment.insert(QStringLiteral("PATH"), emptyFolder.path());
    environment.remove(QStringLiteral("BROWSER"));
    environment.remove(QStringLiteral("DEFAULT_BROWSER"));
    start(install->programPath(), environment);
    window = mainWindow();
    ASSERT_TRUE(window) << log().toStdString();
  }

  // The first of `wanted` that the program shows; empty when none showed before the guard.
  QString firstShown(const QStringList& wanted) {
    QString found;
    pollUntil([&] {
      names = accessibility->names(program.processId());
      for (const QString& name : wanted) {
        if (names.contains(name))
          found = name;
      }
      return !found.isEmpty() || program.state() == QProcess::NotRunning;
    });
    return found;
  }

  // Clicks the middle of the first object named `name` on the screen that `accept` takes. An
  // object of the page is first scrolled wholly into the main window with the wheel over the
  // page.
  void click(const QString& name,
             const std::function<bool(const AccessibilityBus::Object&)>& accept = {},
             bool inPage = true, bool press = true) {
    const QRect inside = QRect(window->position, window->size).adjusted(8, 8, -8, -8);
    // Over the page, right of the sidebar.
    const QPoint page =
        window->position + QPoint(window->size.width() * 2 / 3, window->size.height() / 2);
    std::optional<QRect> target;
    ASSERT_TRUE(pollUntil([&] {
      target.reset();
      for (const AccessibilityBus::Object& object :
           accessibility->find(program.processId(), name)) {
        if (!object.extents.isEmpty() && (!accept || accept(object))) {
          target = object.extents;
          break;
        }
      }
      if (!target || !inPage || inside.contains(*target))
        return target.has_value() || program.state() == QProcess::NotRunning;
      const bool below = target->bottom() > inside.bottom();
      run(QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QString::number(page.x()), QString::number(page.y()),
           QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
           below ? QStringLiteral("5") : QStringLiteral("4")});
      return false;
    })) << name.toStdString()
        << " is not shown; " << log().toStdString();
    ASSERT_TRUE(target) << name.toStdString() << " is not shown; " << log().toStdString();
    if (!press)
      return;
    const QPoint at = target->center();
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
  }

  // Scrolls the page until the object named `name` shows whole.
  void scrollTo(const QString& name) { click(name, {}, true, false); }

  // Clicks a button of the updater's open dialog.
  void clickInDialog(const QString& name) { click(name, {}, false); }

  // The open dialog of the updater.
  std::optional<ProgramWindow> dialog() {
    std::optional<ProgramWindow> found;
    pollUntil([&] {
      found = x.find(program.processId(), texts().dialogTitle);
      return (found && found->viewable) || program.state() == QProcess::NotRunning;
    });
    return found;
  }

  void shoot(const ProgramWindow& shown, const QString& caseName) {
    screenshot(shown, caseName, scheme(), language());
  }

  LoopbackService feed;
  std::optional<testing::ProgramInstall> install;
  QTemporaryDir emptyFolder;
  std::optional<ProgramWindow> window;
};

// Build 101 names no display version: the state gives the sidebar no label for it, but a check
// the person asks for offers it; its download page, which no browser opens, is said so with
// its address to copy.
TEST_P(UpdateTrialTest, ACheckOffersANewerBuildAndAPageNoBrowserOpensCanBeCopied) {
  feed.respond("GET", kFeedPath, 200, feedOf({feedItem("101", nullptr)}));
  ASSERT_NO_FATAL_FAILURE(startRelease(QStringLiteral("stable")));
  ASSERT_TRUE(pollUntil([&] {
    return !feed.requestsTo(kFeedPath).isEmpty() || program.state() == QProcess::NotRunning;
  })) << log().toStdString();
  EXPECT_EQ(feed.requestsTo(kFeedPath).constFirst().header("user-agent"),
            QByteArray("Orvane/1.0.0"));

  // The settings foot says that a newer build exists, never "up to date".
  ASSERT_NO_FATAL_FAILURE(click(texts().settings));
  const QString foot = firstShown({texts().footNewerBuild, texts().checkForUpdates});
  if (!foot.isEmpty()) {
    ASSERT_NO_FATAL_FAILURE(scrollTo(foot));
  }
  shoot(*window, QStringLiteral("settings-foot-newer-build"));
  ASSERT_EQ(foot, texts().footNewerBuild) << names.join(u'|').toStdString() << log().toStdString();
  EXPECT_FALSE(names.contains(texts().checkForUpdates)) << names.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(click(texts().footDownload));
  const QString answer = firstShown({texts().available, texts().upToDate});
  ASSERT_EQ(answer, texts().available) << names.join(u'|').toStdString() << log().toStdString();
  const std::optional<ProgramWindow> offer = dialog();
  ASSERT_TRUE(offer) << log().toStdString();
  shoot(*offer, QStringLiteral("update-dialog-available"));

  ASSERT_NO_FATAL_FAILURE(clickInDialog(texts().download));
  ASSERT_EQ(firstShown({texts().noBrowser}), texts().noBrowser)
      << names.join(u'|').toStdString() << log().toStdString();
  const QString address = QStringLiteral("https://orvane.example/download/orvane-101");
  EXPECT_FALSE(names.filter(address).isEmpty()) << names.join(u'|').toStdString();
  const std::optional<ProgramWindow> failure = dialog();
  ASSERT_TRUE(failure) << log().toStdString();
  shoot(*failure, QStringLiteral("update-dialog-no-browser"));

  QGuiApplication::clipboard()->clear();
  ASSERT_NO_FATAL_FAILURE(clickInDialog(texts().copyAddress));
  EXPECT_TRUE(pollUntil([&] { return QGuiApplication::clipboard()->text() == address; }))
      << QGuiApplication::clipboard()->text().toStdString();
}

// The browsers xdg-open looks for when nothing names one, as xdg-utils 1.1 lists them.
const QStringList kBrowsersXdgOpenTries{
    "x-www-browser",    "firefox",       "iceweasel",   "seamonkey",
    "mozilla",          "epiphany",      "konqueror",   "chromium",
    "chromium-browser", "google-chrome", "www-browser", "links2",
    "elinks",           "links",         "lynx",        "w3m"};

// An ordinary desktop with xdg-utils and no browser: xdg-open starts, says "no method
// available" and exits non-zero. The page did not open, so its address is given to copy.
TEST_P(UpdateTrialTest, OnADesktopWithoutABrowserTheDownloadPageIsGivenToCopy) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  ASSERT_FALSE(opener.isEmpty()) << "xdg-utils is not installed (scripts/bootstrap.sh)";
  for (const QString& browser : kBrowsersXdgOpenTries)
    ASSERT_TRUE(QStandardPaths::findExecutable(browser).isEmpty())
        << browser.toStdString() << " is installed: this desktop has a browser";
  feed.respond("GET", kFeedPath, 200, feedOf({feedItem("101", "1.0.1")}));
  ASSERT_NO_FATAL_FAILURE(
      startRelease(QStringLiteral("stable"), {}, Desktop::xdgOpenWithoutBrowser));
  ASSERT_EQ(firstShown({texts().updateTo + QStringLiteral("1.0.1")}),
            texts().updateTo + QStringLiteral("1.0.1"))
      << log().toStdString();
  ASSERT_NO_FATAL_FAILURE(click(texts().settings));
  ASSERT_NO_FATAL_FAILURE(click(texts().footDownload));
  ASSERT_EQ(firstShown({texts().available}), texts().available)
      << names.join(u'|').toStdString() << log().toStdString();
  const std::optional<ProgramWindow> offer = dialog();
  ASSERT_TRUE(offer) << log().toStdString();

  ASSERT_NO_FATAL_FAILURE(clickInDialog(texts().download));
  const QString said = firstShown({texts().noBrowser});
  if (said.isEmpty())
    shoot(*window, QStringLiteral("download-clicked-nothing-shown"));
  ASSERT_EQ(said, texts().noBrowser) << names.join(u'|').toStdString() << log().toStdString();
  const QString address = QStringLiteral("https://orvane.example/download/orvane-101");
  EXPECT_FALSE(names.filter(address).isEmpty()) << names.join(u'|').toStdString();
  // Why, in the log: xdg-open's own words.
  EXPECT_TRUE(pollUntil([&] { return log().contains("no method available"); }))
      << log().toStdString();
  const std::optional<ProgramWindow> failure = dialog();
  ASSERT_TRUE(failure) << log().toStdString();
  shoot(*failure, QStringLiteral("update-dialog-xdg-open-without-browser"));
}

// A person on a beta build who turned beta updates off is offered the release; the switch turns
// the beta build on and off again at once, and the choice stays in the application's settings.
TEST_P(UpdateTrialTest, TheBetaSwitchIsFollowedAtOnce) {
  feed.respond("GET", kFeedPath, 200,
               feedOf({feedItem("101", "1.0.1"), feedItem("102", "1.0.2-beta", "beta")}));
  ASSERT_NO_FATAL_FAILURE(
      startRelease(QStringLiteral("beta"), QJsonObject{{"lumeth.updates.beta-channel.v1", false}}));
  const QString release = texts().updateTo + QStringLiteral("1.0.1");
  const QString beta = texts().updateTo + QStringLiteral("1.0.2-beta");
  ASSERT_EQ(firstShown({release, beta}), release) << log().toStdString();

  ASSERT_NO_FATAL_FAILURE(click(texts().settings));
  const auto switchIn = [](const char* value) {
    return [value](const AccessibilityBus::Object& object) {
      return object.description == QLatin1String(value);
    };
  };
  ASSERT_NO_FATAL_FAILURE(click(texts().betaUpdates, switchIn("off")));
  EXPECT_EQ(firstShown({beta}), beta) << names.join(u'|').toStdString() << log().toStdString();
  shoot(*window, QStringLiteral("beta-on"));

  ASSERT_NO_FATAL_FAILURE(click(texts().betaUpdates, switchIn("on")));
  EXPECT_EQ(firstShown({release}), release)
      << names.join(u'|').toStdString() << log().toStdString();
  EXPECT_FALSE(names.contains(beta));
}

// A feed that fails says so in the interface's language, without the network library's words.
TEST_P(UpdateTrialTest, AFailedCheckSaysItInTheInterfaceLanguage) {
  feed.respond("GET", kFeedPath, 500, "oops");
  ASSERT_NO_FATAL_FAILURE(startRelease(QStringLiteral("stable")));
  ASSERT_NO_FATAL_FAILURE(click(texts().settings));
  // The probe at start failed: the foot does not say "up to date".
  const QString foot = firstShown({texts().footAfterAFailedCheck, texts().checkForUpdates});
  if (!foot.isEmpty()) {
    ASSERT_NO_FATAL_FAILURE(scrollTo(foot));
  }
  shoot(*window, QStringLiteral("settings-foot-check-failed"));
  ASSERT_EQ(foot, texts().footAfterAFailedCheck)
      << names.join(u'|').toStdString() << log().toStdString();
  ASSERT_NO_FATAL_FAILURE(click(texts().footAfterAFailedCheck));
  ASSERT_EQ(firstShown({texts().checkFailed}), texts().checkFailed) << log().toStdString();
  EXPECT_TRUE(names.filter(QStringLiteral("Error transferring")).isEmpty())
      << names.join(u'|').toStdString();
  EXPECT_TRUE(names.filter(QStringLiteral("Internal Server Error")).isEmpty())
      << names.join(u'|').toStdString();
  const std::optional<ProgramWindow> failure = dialog();
  ASSERT_TRUE(failure) << log().toStdString();
  shoot(*failure, QStringLiteral("update-dialog-failed"));
}

INSTANTIATE_TEST_SUITE_P(Languages, UpdateTrialTest, ::testing::Values(kEnglishLight, kChineseDark),
                         [](const ::testing::TestParamInfo<UpdateTexts>& info) {
                           return std::string(std::string_view(info.param.language) == "en"
                                                  ? "EnglishLight"
                                                  : "ChineseDark");
                         });

// A tray host on the private display.
class TrayProgramTest : public RealBackendsProgramTest {
 protected:
  void SetUp() override {
    RealBackendsProgramTest::SetUp();
    if (HasFatalFailure() || IsSkipped())
      return;
    ORVANE_REQUIRE_SERVICE(tray.running(), tray.failure().toStdString());
  }

  std::optional<ProgramWindow> trayIcon() {
    std::optional<ProgramWindow> icon;
    pollUntil([&] {
      icon = x.trayIcon(program.processId());
      return icon.has_value() || program.state() == QProcess::NotRunning;
    });
    return icon;
  }

  // Clicks the icon with `button` and expects the menu mapped at once and still 2 s later; the
  // menu then still open is kept as `caseName`.
  void expectMenuStaysOpen(const ProgramWindow& icon, int button, const char* what,
                           const QString& caseName) {
    SCOPED_TRACE(what);
    const QPoint center = icon.position + QPoint(icon.size.width() / 2, icon.size.height() / 2);
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(center.x()), QString::number(center.y()),
         QStringLiteral("click"), QString::number(button)});
    ASSERT_TRUE(pollUntil([&] { return x.popup(program.processId()).has_value(); }))
        << "no menu opened; " << log().toStdString();
    QElapsedTimer open;
    open.start();
    pollUntil([&] { return open.elapsed() >= kMenuStaysOpenMs; });
    const std::optional<ProgramWindow> menu = x.popup(program.processId());
    ASSERT_TRUE(menu) << "the menu closed by itself";
    screenshot(*menu, caseName);
  }

  void closeMenu() {
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(pollUntil([&] { return !x.popup(program.processId()).has_value(); }));
  }

  testing::PrivateTrayHost tray;
};

TEST_F(TrayProgramTest, BothButtonsOpenTheMenuAndItStaysOpenAlsoWhileARecordingRuns) {
  start();
  const std::optional<ProgramWindow> window = mainWindow();
  ASSERT_TRUE(window) << log().toStdString();
  const std::optional<ProgramWindow> icon = trayIcon();
  ASSERT_TRUE(icon) << "the tray icon was not embedded; " << log().toStdString();

  expectMenuStaysOpen(*icon, 3, "right button", QStringLiteral("tray-menu"));
  closeMenu();
  expectMenuStaysOpen(*icon, 1, "left button", QStringLiteral("tray-menu-left"));

  // "Start voice typing", chosen in the open menu with the keys: the first enabled entries
  // are the window's and then dictation's.
  run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"),
                                  QStringLiteral("Down"), QStringLiteral("Return")});
  // The recording shows its capsule.
  ASSERT_TRUE(pollUntil([&] {
    const auto capsule = x.find(program.processId(), QStringLiteral("Orvane overlay"));
    return (capsule && capsule->viewable) || program.state() == QProcess::NotRunning;
  })) << log().toStdString();
  ASSERT_EQ(program.state(), QProcess::Running) << log().toStdString();

  expectMenuStaysOpen(*icon, 3, "right button while recording",
                      QStringLiteral("tray-menu-recording"));
  closeMenu();
}

}  // namespace
}  // namespace orvane::test

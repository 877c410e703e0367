// The real program on the desktop's own facilities, as a user meets them: the key caps of the
// home page under two keyboard layouts (read from the accessible names the widgets publish), the
// tray icon's menu under a real tray host (clicked with xdotool), and the updater asking a
// loopback feed at start and offering the newer version it found.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <optional>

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

  void screenshot(const ProgramWindow& window, const QString& caseName) {
    QThread::msleep(kSettleMs);
    QCoreApplication::processEvents();
    const QImage pixels = QGuiApplication::primaryScreen()->grabWindow(window.id).toImage();
    ASSERT_FALSE(pixels.isNull());
    QDir().mkpath(screenshotFolder());
    const QString file =
        QDir(screenshotFolder())
            .filePath(screenshotFileName(QStringLiteral("real-backends"), caseName,
                                         LumethColorScheme::light, LumethUILanguage::en));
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

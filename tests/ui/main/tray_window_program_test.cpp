// The real program's tray and main window on desktops as a new user meets them, each on an Xvfb
// of its own with openbox: the tray menu under trayer (its permissions submenu, its icon on the
// light panel), a window frame saved on a larger screen on a laptop's screen and a panel that
// appears under it, a second start while the window is covered or minimised, and a desktop
// without a tray, where a tray that appears later takes over. Menus, the icon and the window are
// kept as screenshots.
#include <gtest/gtest.h>

#include <signal.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "tests/support/private_pulse_server.h"
#include "tests/support/private_tray_host.h"
#include "tests/support/private_x_server.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/startup_messages.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/ui/screenshot_runner.h"

// Xlib last: its macros (None, Bool) would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace orvane::test {
namespace {

using testing::imageOf;
using testing::kProgramGuardMs;
using testing::pollUntil;
using testing::PrivateTrayHost;
using testing::PrivateXServer;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;
using testing::StartupMessages;

// Lets a step that must change nothing show what it does (a log line, a window); the absence is
// what is checked, not the time.
constexpr int kSettleMs = 1500;
// ICCCM window states.
constexpr long kIconicState = 3;
constexpr long kNormalState = 1;

const QString kFrameKey = QStringLiteral("NSWindow Frame main");

int luminance(std::uint32_t rgb) {
  return (int((rgb >> 16) & 0xFF) * 299 + int((rgb >> 8) & 0xFF) * 587 + int(rgb & 0xFF) * 114) /
         1000;
}

// Whether the last row and the last column of the image hold anything but the black of a
// window not painted yet.
bool paintedEdges(const QImage& image) {
  if (image.isNull())
    return false;
  bool row = false;
  bool column = false;
  for (int x = 0; x < image.width(); ++x)
    row = row || (image.pixel(x, image.height() - 1) & 0xFFFFFF) != 0;
  for (int y = 0; y < image.height(); ++y)
    column = column || (image.pixel(image.width() - 1, y) & 0xFFFFFF) != 0;
  return row && column;
}

QString describe(const std::optional<ProgramWindow>& window) {
  if (!window)
    return QStringLiteral("no window");
  QString text = QStringLiteral("client %1,%2 %3x%4")
                     .arg(window->position.x())
                     .arg(window->position.y())
                     .arg(window->size.width())
                     .arg(window->size.height());
  if (window->frame)
    text += QStringLiteral(", frame %1,%2 %3x%4")
                .arg(window->position.x() - window->frame->left())
                .arg(window->position.y() - window->frame->top())
                .arg(window->size.width() + window->frame->left() + window->frame->right())
                .arg(window->size.height() + window->frame->top() + window->frame->bottom());
  return text + (window->viewable ? QStringLiteral(", viewable") : QStringLiteral(", unmapped"));
}

// A window of another application that covers the screen, as a person's editor or browser does.
class CoveringWindow {
 public:
  CoveringWindow(const QByteArray& displayName, QSize size)
      : display_(XOpenDisplay(displayName.constData())) {
    if (display_ == nullptr)
      return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                  unsigned(size.width()), unsigned(size.height()), 0,
                                  BlackPixel(display_, screen), WhitePixel(display_, screen));
    XStoreName(display_, window_, "Another application");
    XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~CoveringWindow() {
    if (display_ == nullptr)
      return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;

  unsigned long id() const { return window_; }

 private:
  Display* display_;
  Window window_ = 0;
};

// A desktop of the test's own and a fresh home folder; several program starts share them.
class DesktopProgramTest : public ::testing::Test {
 protected:
  void startDesktop(QSize screen = QSize(1440, 900)) {
    server = std::make_unique<PrivateXServer>(PrivateXServer::Options{true, screen});
    ORVANE_REQUIRE_SERVICE(server->running(), server->failure().toStdString());
    ASSERT_TRUE(home.valid());
    x = std::make_unique<ProgramWindows>(server->display());
    ASSERT_TRUE(x->open());
  }

  void TearDown() override {
    for (auto& process : processes) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kProgramGuardMs);
      }
    }
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(server->display()));
    return env;
  }

  // A user past the language choice and the guide.
  void storeSettings(LumethColorScheme scheme = LumethColorScheme::light,
                     LumethUILanguage language = LumethUILanguage::en) {
    ASSERT_TRUE(home.storeSettings(
        {{"lumeth.ui.language", lumethUILanguageName(language)},
         {"lumeth.appearance", scheme == LumethColorScheme::dark ? "dark" : "light"},
         {"lumeth.onboarding.completed.v1", true}}));
  }

  // A value of the native side's preferences, as an earlier run left it.
  void storePreference(const QString& key, const QString& value) {
    const QString identifier = testing::builtBundleIdentifier();
    ASSERT_FALSE(identifier.isEmpty());
    QFile file(home.path() + QStringLiteral("/.config/") + identifier + QStringLiteral(".json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(QJsonDocument(QJsonObject{{key, value}}).toJson()), 0);
  }

  QProcess& start(const QProcessEnvironment& env) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(testing::programPath(), {});
    EXPECT_TRUE(process->waitForStarted(kProgramGuardMs)) << process->errorString().toStdString();
    processes.push_back(std::move(process));
    return *processes.back();
  }
  QProcess& start() { return start(environment()); }

  // What the program wrote to standard error so far.
  QByteArray log(QProcess& process) { return logs[&process] += process.readAllStandardError(); }

  // The main window once it is shown and framed.
  std::optional<ProgramWindow> mainWindow(QProcess& program) {
    std::optional<ProgramWindow> window;
    pollUntil([&] {
      window = x->find(program.processId());
      return (window && window->viewable && window->frame) ||
             program.state() == QProcess::NotRunning;
    });
    return window && window->viewable && window->frame ? window : std::nullopt;
  }

  // Starts the program again and expects it to hand over to the running copy and end.
  void startAgain(const QProcessEnvironment& env) {
    QProcess& second = start(env);
    ASSERT_TRUE(second.waitForFinished(kProgramGuardMs)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0) << log(second).toStdString();
  }

  void xdotool(const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(server->display()));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(tool.waitForFinished(kProgramGuardMs)) << "xdotool did not run";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }

  void clickAt(QPoint point, int button = 1) {
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QString::number(button)});
  }

  void saveScreenshot(const QImage& image, const QString& screen, const QString& caseName,
                      LumethColorScheme scheme, LumethUILanguage language) {
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(screenshotFolder());
    const QString file =
        QDir(screenshotFolder()).filePath(screenshotFileName(screen, caseName, scheme, language));
    EXPECT_TRUE(image.save(file)) << file.toStdString();
  }

  void terminate(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(kProgramGuardMs)) << "Orvane did not end after SIGTERM";
  }

  std::unique_ptr<PrivateXServer> server;
  std::unique_ptr<ProgramWindows> x;
  ProgramHome home;
  std::vector<std::unique_ptr<QProcess>> processes;
  std::map<QProcess*, QByteArray> logs;
};

// The tray menu of the real program under trayer's light panel, used with the keyboard. (Qt
// publishes no popup on the accessibility bus, so the entries' names are looked at in the
// screenshots; the menu's own tests read them.)
struct MenuRow {
  const char* name;
  LumethColorScheme scheme;
  LumethUILanguage language;
};

void PrintTo(const MenuRow& row, std::ostream* out) {
  *out << row.name;
}

class TrayMenuProgramTest : public DesktopProgramTest,
                            public ::testing::WithParamInterface<MenuRow> {
 protected:
  // A microphone, so that the status of each permission is that of a usable desktop.
  testing::PrivatePulseServer pulse{testing::PrivatePulseServer::Options{true}};
};

TEST_P(TrayMenuProgramTest, ThePermissionsSubmenuUsesTheLinuxNamesAndOffersNothingThatCannotHelp) {
  const MenuRow& row = GetParam();
  startDesktop();
  if (HasFatalFailure() || IsSkipped())
    return;
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  PrivateTrayHost tray(PrivateTrayHost::Options{server->display()});
  ORVANE_REQUIRE_SERVICE(tray.running(), tray.failure().toStdString());
  storeSettings(row.scheme, row.language);

  QProcess& program = start();
  ASSERT_TRUE(mainWindow(program)) << log(program).toStdString();
  std::optional<ProgramWindow> icon;
  ASSERT_TRUE(pollUntil([&] {
                icon = x->trayIcon(program.processId());
                return icon.has_value() || program.state() == QProcess::NotRunning;
              }) &&
              icon)
      << "the tray icon was not embedded; " << log(program).toStdString();

  // The icon reads on the light panel whatever the appearance: a good share of it stands
  // clearly apart from the panel around it.
  QThread::msleep(kSettleMs);  // its first paint; the image is only looked at
  const ProgramWindows::Pixels iconPixels = x->grab(icon->id);
  ASSERT_FALSE(iconPixels.rgb.empty());
  const int panel = luminance(iconPixels.rgb.front());
  const auto apart =
      std::count_if(iconPixels.rgb.begin(), iconPixels.rgb.end(),
                    [panel](std::uint32_t rgb) { return std::abs(luminance(rgb) - panel) >= 85; });
  EXPECT_GE(double(apart) / double(iconPixels.rgb.size()), 0.15)
      << "the icon hardly stands out from the panel";
  saveScreenshot(imageOf(iconPixels), QStringLiteral("tray-program"), QStringLiteral("icon"),
                 row.scheme, row.language);

  // Opened with the icon's button; "Permissions" is the fourth entry that can be chosen (after
  // the window's, dictation's and the meeting's), and the right arrow opens it.
  clickAt(icon->position + QPoint(icon->size.width() / 2, icon->size.height() / 2), 3);
  ASSERT_TRUE(pollUntil([&] { return x->popup(program.processId()).has_value(); }))
      << "no menu opened; " << log(program).toStdString();
  xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
           QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right")});
  ASSERT_TRUE(pollUntil([&] { return x->popups(program.processId()).size() >= 2; }))
      << "the permissions submenu did not open; " << log(program).toStdString();
  QThread::msleep(kSettleMs);  // the submenu's first paint; only looked at
  int index = 0;
  for (const ProgramWindow& menu : x->popups(program.processId()))
    saveScreenshot(imageOf(x->grab(menu.id)), QStringLiteral("tray-program"),
                   QStringLiteral("menu-%1").arg(index++), row.scheme, row.language);

  // The second entry (automatic paste) chosen with the keys: nothing can help there, so nothing
  // is offered, nothing runs and nothing fails. (Offered, opening the submenu selects the
  // microphone's entry, the key down that of automatic paste, and its request fails.)
  xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
  // Its standard error read while events run, for a while: a failure would be there by then.
  const bool failed = pollUntil(
      [&] {
        const QByteArray errors = log(program);
        return errors.contains("openPermissionSettings") ||
               errors.contains("permission action failed") || errors.contains("[SEVERE]");
      },
      kSettleMs);
  EXPECT_FALSE(failed) << log(program).toStdString();
  xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
  terminate(program);
}

INSTANTIATE_TEST_SUITE_P(
    Appearances, TrayMenuProgramTest,
    ::testing::Values(MenuRow{"lightEnglish", LumethColorScheme::light, LumethUILanguage::en},
                      MenuRow{"darkChinese", LumethColorScheme::dark, LumethUILanguage::zhHans}),
    [](const auto& info) { return std::string(info.param.name); });

// On a laptop's 1366 x 768 the window opens whole on the screen, title bar and buttons
// included, also from a frame saved on a larger screen; and when a panel then takes the top of
// the screen, the window moves (and shrinks) to stay whole in what is left.
struct PlacementRow {
  const char* name;
  // The frame an earlier run saved; empty: none.
  QString savedFrame;
};

void PrintTo(const PlacementRow& row, std::ostream* out) {
  *out << row.name;
}

class PlacementProgramTest : public DesktopProgramTest,
                             public ::testing::WithParamInterface<PlacementRow> {};

TEST_P(PlacementProgramTest, TheWindowIsWholeInTheWorkAreaAtStartAndWhenAPanelAppears) {
  startDesktop(QSize(1366, 768));
  if (HasFatalFailure() || IsSkipped())
    return;
  storeSettings();
  if (!GetParam().savedFrame.isEmpty())
    storePreference(kFrameKey, GetParam().savedFrame);
  QProcess& program = start();
  const auto wholeIn = [&](const QRect& area) {
    std::optional<ProgramWindow> window;
    const bool whole = pollUntil([&] {
      window = x->find(program.processId());
      if (!window || !window->viewable || !window->frame)
        return program.state() == QProcess::NotRunning;
      return area.contains(QRect(window->position, window->size).marginsAdded(*window->frame));
    });
    return std::make_pair(whole && window && window->frame, window);
  };

  const QRect screen(0, 0, 1366, 768);
  // Not a structured binding: clang 14 does not let a lambda below capture one.
  const auto startPlace = wholeIn(screen);
  const bool atStart = startPlace.first;
  const std::optional<ProgramWindow>& restored = startPlace.second;
  EXPECT_TRUE(atStart) << "on " << screen.width() << "x" << screen.height() << ": "
                       << describe(restored).toStdString() << "\n"
                       << log(program).toStdString();
  if (atStart) {
    // Once painted to its last row and column: its footer and right edge are on the screen.
    QImage pixels;
    pollUntil([&] {
      pixels = imageOf(x->grab(restored->id));
      return paintedEdges(pixels);
    });
    EXPECT_TRUE(paintedEdges(pixels));
    saveScreenshot(pixels, QStringLiteral("tray-program"),
                   QStringLiteral("%1-on-1366x768").arg(QString::fromLatin1(GetParam().name)),
                   LumethColorScheme::light, LumethUILanguage::en);
  }

  PrivateTrayHost panel(PrivateTrayHost::Options{server->display(), true});
  ORVANE_REQUIRE_SERVICE(panel.running(), panel.failure().toStdString());
  std::optional<QRect> area;
  ASSERT_TRUE(pollUntil([&] {
    area = x->workArea();
    return area && area->top() > 0;
  })) << "the window manager kept the whole screen as its work area";
  const auto [afterPanel, moved] = wholeIn(*area);
  EXPECT_TRUE(afterPanel) << "in the work area " << area->x() << "," << area->y() << " "
                          << area->width() << "x" << area->height() << ": "
                          << describe(moved).toStdString() << "\n"
                          << log(program).toStdString();
  terminate(program);
}

INSTANTIATE_TEST_SUITE_P(Frames, PlacementProgramTest,
                         ::testing::Values(PlacementRow{"savedOnABiggerScreen",
                                                        QStringLiteral("400 200 1280 880")},
                                           PlacementRow{"firstStart", QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second start brings the running copy's window forward: raised above the window that covers
// it and active, also when it was minimised. Started by a launcher, the launch's feedback ends.
struct SecondStartRow {
  const char* name;
  bool minimised;
  // Started by a launcher that gives it a startup id (else from a terminal, without one).
  bool launcher;
};

void PrintTo(const SecondStartRow& row, std::ostream* out) {
  *out << row.name;
}

class SecondStartProgramTest : public DesktopProgramTest,
                               public ::testing::WithParamInterface<SecondStartRow> {};

TEST_P(SecondStartProgramTest, BringsTheRunningWindowForward) {
  const SecondStartRow& row = GetParam();
  startDesktop();
  if (HasFatalFailure() || IsSkipped())
    return;
  storeSettings();
  QProcess& program = start();
  const std::optional<ProgramWindow> window = mainWindow(program);
  ASSERT_TRUE(window) << log(program).toStdString();

  std::unique_ptr<CoveringWindow> cover;
  if (row.minimised) {
    // Again while the window comes back: the program may still be showing it from its start.
    ASSERT_TRUE(pollUntil([&] {
      if (x->wmState(window->id) == kIconicState)
        return true;
      xdotool({QStringLiteral("windowminimize"), QString::number(window->id)});
      return false;
    })) << "the window was not minimised";
  } else {
    cover = std::make_unique<CoveringWindow>(server->display(), x->screenSize());
    // Brought forward as from a task bar, once managed: mapped just after the program's window
    // was shown, the window manager's focus-stealing prevention may keep it behind.
    ASSERT_TRUE(pollUntil([&] { return x->wmState(cover->id()) == kNormalState; }))
        << "the covering window was not managed";
    // Again while the program's window comes forward: the program may still be showing it from
    // its start, which takes the front back from a window activated before.
    ASSERT_TRUE(pollUntil([&] {
      if (x->topWindow() == cover->id() && x->activeWindow() == cover->id())
        return true;
      xdotool({QStringLiteral("windowactivate"), QString::number(cover->id())});
      return false;
    })) << "the covering window did not come to the front: top window "
        << x->topWindow() << ", active " << x->activeWindow() << ", the program's " << window->id
        << "\n"
        << log(program).toStdString();
    // The person works in it.
    clickAt(QPoint(x->screenSize().width() / 2, x->screenSize().height() / 2));
  }

  StartupMessages messages(server->display());
  QProcessEnvironment env = environment();
  QByteArray startupId;
  if (row.launcher) {
    startupId = "test-launcher-" + QByteArray::number(QCoreApplication::applicationPid()) +
                "_TIME" + QByteArray::number(qulonglong(x->serverTime()));
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(startupId));
  }
  startAgain(env);

  const bool forward = pollUntil([&] {
    const std::optional<ProgramWindow> now = x->find(program.processId());
    return now && now->viewable && x->topWindow() == window->id && x->activeWindow() == window->id;
  });
  EXPECT_TRUE(forward) << "top window " << x->topWindow() << ", active " << x->activeWindow()
                       << ", the program's " << window->id << "\n"
                       << log(program).toStdString();
  EXPECT_EQ(x->wmState(window->id), kNormalState);
  if (row.launcher) {
    const QByteArray remove = "remove: ID=" + startupId;
    EXPECT_TRUE(pollUntil([&] { return messages.received().contains(remove); }))
        << messages.received().join('|').toStdString();
  }
  terminate(program);
}

INSTANTIATE_TEST_SUITE_P(Starts, SecondStartProgramTest,
                         ::testing::Values(SecondStartRow{"coveredFromATerminal", false, false},
                                           SecondStartRow{"coveredFromALauncher", false, true},
                                           SecondStartRow{"minimised", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a desktop without a system tray nothing would lead back to a hidden window: closing it
// minimises it. A tray that appears later takes over: the icon shows there, and closing hides
// the window again.
TEST_F(DesktopProgramTest, WithoutATrayClosingMinimisesAndATrayThatAppearsTakesOver) {
  startDesktop();
  if (HasFatalFailure() || IsSkipped())
    return;
  storeSettings();
  QProcess& program = start();
  const std::optional<ProgramWindow> window = mainWindow(program);
  ASSERT_TRUE(window) << log(program).toStdString();

  x->requestClose(window->id);
  EXPECT_TRUE(pollUntil([&] {
    return x->wmState(window->id) == kIconicState || program.state() == QProcess::NotRunning;
  })) << "state "
      << x->wmState(window->id).value_or(-1) << "\n"
      << log(program).toStdString();
  EXPECT_EQ(x->wmState(window->id), kIconicState) << "the window was hidden, not minimised";
  ASSERT_EQ(program.state(), QProcess::Running);
  EXPECT_TRUE(pollUntil([&] {
    return log(program).contains("no system tray: the main window is minimised");
  })) << log(program).toStdString();

  PrivateTrayHost tray(PrivateTrayHost::Options{server->display()});
  ORVANE_REQUIRE_SERVICE(tray.running(), tray.failure().toStdString());
  ASSERT_TRUE(pollUntil([&] { return x->trayIcon(program.processId()).has_value(); }))
      << "the icon did not move into the tray that appeared; " << log(program).toStdString();

  startAgain(environment());
  ASSERT_TRUE(pollUntil([&] { return x->wmState(window->id) == kNormalState; }))
      << log(program).toStdString();
  x->requestClose(window->id);
  EXPECT_TRUE(pollUntil([&] {
    const std::optional<ProgramWindow> now = x->find(program.processId());
    return (now && !now->viewable && x->wmState(window->id) != kIconicState) ||
           program.state() == QProcess::NotRunning;
  })) << "state "
      << x->wmState(window->id).value_or(-1);
  EXPECT_EQ(program.state(), QProcess::Running);
  terminate(program);
}

}  // namespace
}  // namespace orvane::test

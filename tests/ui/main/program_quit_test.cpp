// The real program quits cleanly (exit status 0, the ordered quit logged) whatever shows when
// it is asked to: each page of the main window and each sheet, and each way a desktop asks an
// application to quit: SIGTERM, the application menu's Quit (its key, Control+Q) and a session
// logout through the X session manager.
//
// The pages are opened as a user does, with the mouse on the sidebar. Where to click comes from
// the application's own view, built in this process with the same theme: the spot is found in
// the program's window by its pixels, so that the menu bar above the view, or a banner, moves
// nothing out of reach.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <limits>
#include <optional>

#include "core/src/settings/nav_section.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/private_x_session.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/program_main_window.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/ui/main/session_manager_double.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/sidebar_parts.h"
#include "ui/shell/sidebar_view.h"

namespace orvane::test {
namespace {

using testing::kProgramGuardMs;
using testing::pollUntil;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

// Lets a page that was just opened paint and reach the server; the image is only looked at.
constexpr int kSettleMs = 1000;
// The furthest a spot of the view lies below its place in the view built here (the menu bar,
// a banner the program shows and this process does not).
constexpr int kMaxShift = 240;
// Mean difference per channel under which a patch counts as found.
constexpr double kPatchTolerance = 12.0;

enum class Road { sigterm, menuQuit, logout };
enum class Sheet { none, login, onboarding, vocabulary };

struct QuitRow {
  const char* name;
  NavSection section;
  Sheet sheet;
  Road road;
};

void PrintTo(const QuitRow& row, std::ostream* out) {
  *out << row.name;
}

// Where `patch` lies in `image` at column `x`, searching rows from `fromY` to `toY`; none when
// nothing there looks like it.
std::optional<int> findPatch(const QImage& image, const QImage& patch, int x, int fromY, int toY) {
  const QImage hay = image.convertToFormat(QImage::Format_RGB32);
  const QImage needle = patch.convertToFormat(QImage::Format_RGB32);
  double best = std::numeric_limits<double>::max();
  int bestY = -1;
  for (int y = std::max(0, fromY); y <= toY && y + needle.height() <= hay.height(); ++y) {
    qint64 sum = 0;
    for (int py = 0; py < needle.height(); py += 2) {
      const auto* a = reinterpret_cast<const QRgb*>(hay.constScanLine(y + py)) + x;
      const auto* b = reinterpret_cast<const QRgb*>(needle.constScanLine(py));
      for (int px = 0; px < needle.width(); px += 2)
        sum += std::abs(qRed(a[px]) - qRed(b[px])) + std::abs(qGreen(a[px]) - qGreen(b[px])) +
               std::abs(qBlue(a[px]) - qBlue(b[px]));
    }
    const double mean =
        double(sum) / (3.0 * ((needle.height() + 1) / 2) * ((needle.width() + 1) / 2));
    if (mean < best) {
      best = mean;
      bestY = y;
    }
  }
  if (bestY < 0 || best > kPatchTolerance)
    return std::nullopt;
  return bestY;
}

class ProgramQuitTest : public ::testing::TestWithParam<QuitRow> {
 protected:
  void SetUp() override {
    // A connection of the session manager that the program closed must not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
    ASSERT_TRUE(home.valid());
    ASSERT_TRUE(x.open());
    QString why;
    ASSERT_TRUE(session.listen(why)) << why.toStdString();
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(kProgramGuardMs);
    }
  }

  void start(bool onboarded) {
    QJsonObject settings{{"lumeth.ui.language", "en"}, {"lumeth.appearance", "light"}};
    if (onboarded)
      settings.insert("lumeth.onboarding.completed.v1", true);
    ASSERT_TRUE(home.storeSettings(settings));
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("SESSION_MANAGER"), session.address());
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(pulse.serverAddress()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(testing::programPath(), {});
    ASSERT_TRUE(program.waitForStarted(kProgramGuardMs)) << program.errorString().toStdString();
  }

  bool poll(const std::function<bool()>& condition) {
    return pollUntil([&] {
      session.pump();
      return condition();
    });
  }

  std::optional<ProgramWindow> mainWindow() {
    std::optional<ProgramWindow> window =
        testing::waitForMainWindow(x, program, [&] { session.pump(); });
    if (window)
      shownSize = window->size;
    return window;
  }

  QImage grab(const ProgramWindow& window) {
    QThread::msleep(kSettleMs);
    QCoreApplication::processEvents();
    session.pump();
    return QGuiApplication::primaryScreen()->grabWindow(window.id).toImage();
  }

  // The view as the application builds it at `section`, drawn here with the program's theme.
  QImage viewAt(NavSection section, std::function<QRect(MainWindowView&)> spot, QRect& where) {
    FakeAppContext shell(LumethUILanguage::en);
    shell.coordinator.publish([](OrvaneCoordinatorState& state) {
      state.permissions.microphone = PermissionStatus::authorized;
      state.permissions.accessibility = PermissionStatus::authorized;
    });
    Theme theme(LumethColorScheme::light, defaultAssetFolder());
    std::unique_ptr<MainWindowView> view =
        mainWindowAt(theme, *shell.context, shell.coordinator, section);
    view->resize(shownSize);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    waitForAnimations(*view);
    where = spot(*view);
    return view->grab(where).toImage();
  }

  // Clicks where the program shows what `spot` marks in the view at `section`.
  void clickAt(const ProgramWindow& window, NavSection section,
               const std::function<QRect(MainWindowView&)>& spot) {
    QRect where;
    const QImage patch = viewAt(section, spot, where);
    QImage shown;
    std::optional<int> top;
    // The program may still be fading a sheet out or a page in.
    poll([&] {
      shown = grab(window);
      top = findPatch(shown, patch, where.left(), where.top(), where.top() + kMaxShift);
      return top.has_value();
    });
    if (!top) {
      // Kept for a look at what differs.
      QDir().mkpath(screenshotFolder());
      patch.save(QDir(screenshotFolder()).filePath(QStringLiteral("program-quit-sought.png")));
      shown.save(QDir(screenshotFolder()).filePath(QStringLiteral("program-quit-shown.png")));
    }
    ASSERT_TRUE(top) << "the program does not show what the view shows at " << where.left() << ","
                     << where.top();
    const QPoint at = window.position + QPoint(where.center().x(), *top + where.height() / 2);
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    // The page or sheet changes what the window shows.
    ASSERT_TRUE(poll([&] { return grab(window) != shown; })) << "nothing changed after the click";
  }

  static void xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(tool.waitForFinished(kProgramGuardMs)) << "xdotool did not run";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }

  void screenshot(const ProgramWindow& window) {
    const QImage shown = grab(window);
    QDir().mkpath(screenshotFolder());
    const QString file =
        QDir(screenshotFolder())
            .filePath(screenshotFileName(QStringLiteral("program-quit"),
                                         QString::fromLatin1(GetParam().name),
                                         LumethColorScheme::light, LumethUILanguage::en));
    EXPECT_TRUE(shown.save(file)) << file.toStdString();
  }

  void quit(const ProgramWindow& window, Road road) {
    switch (road) {
      case Road::sigterm:
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        break;
      case Road::menuQuit:
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 QString::number(window.id), QStringLiteral("key"), QStringLiteral("ctrl+q")});
        break;
      case Road::logout:
        ASSERT_TRUE(poll([&] { return session.hasClient(); }))
            << "the program did not register with the session manager";
        session.logOut();
        break;
    }
  }

  // A microphone for the program, as a desktop has one: its permission check passes.
  testing::PrivatePulseServer pulse{testing::PrivatePulseServer::Options{.pipeSource = true}};
  ProgramHome home;
  ProgramWindows x;
  SessionManagerDouble session;
  QProcess program;
  // The main window's size as the program shows it on this screen.
  QSize shownSize = testing::kProgramMainWindow;
};

// A section's place in the sidebar: its row, or the account row at the sidebar's foot.
QRect sidebarRow(MainWindowView& view, NavSection section) {
  QWidget* row = section == NavSection::account
                     ? static_cast<QWidget*>(view.sidebar()->accountRow())
                     : static_cast<QWidget*>(view.sidebar()->row(section));
  return QRect(row->mapTo(&view, QPoint(0, 0)), row->size());
}

TEST_P(ProgramQuitTest, EndsWithStatusZero) {
  const QuitRow& row = GetParam();
  // Signed out, with onboarding finished and the microphone there, the program shows its pages
  // with no sheet; without a finished onboarding it opens its sign-in sheet, and the onboarding
  // sheet once that one is closed (Escape).
  const bool onboarded = row.sheet != Sheet::login && row.sheet != Sheet::onboarding;
  start(onboarded);
  const std::optional<ProgramWindow> window = mainWindow();
  ASSERT_TRUE(window) << program.readAllStandardError().toStdString();
  // A sheet's scrim hides the sidebar as this process draws it.
  QRect homeRow;
  const QImage home = viewAt(
      NavSection::home, [](MainWindowView& view) { return sidebarRow(view, NavSection::home); },
      homeRow);
  const auto sidebarInView = [&] {
    return findPatch(grab(*window), home, homeRow.left(), homeRow.top(), homeRow.top() + kMaxShift)
        .has_value();
  };
  if (onboarded) {
    ASSERT_TRUE(poll(sidebarInView)) << "a sheet covers the main window";
  } else {
    ASSERT_TRUE(poll([&] { return !sidebarInView(); })) << "no sign-in sheet showed";
  }
  if (row.sheet == Sheet::onboarding) {
    const QImage signIn = grab(*window);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
             QString::number(window->id), QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(poll([&] { return grab(*window) != signIn && !sidebarInView(); }))
        << "the onboarding sheet did not follow the sign-in sheet";
  }
  if (row.section != NavSection::home) {
    ASSERT_NO_FATAL_FAILURE(clickAt(*window, NavSection::home, [&](MainWindowView& view) {
      return sidebarRow(view, row.section);
    }));
  }
  if (row.sheet == Sheet::vocabulary) {
    ASSERT_NO_FATAL_FAILURE(clickAt(*window, row.section, [](MainWindowView& view) {
      QWidget* manage = view.findChild<QWidget*>(QStringLiteral("voice-manage-vocabulary"));
      return QRect(manage->mapTo(&view, QPoint(0, 0)), manage->size());
    }));
  }
  screenshot(*window);

  ASSERT_NO_FATAL_FAILURE(quit(*window, row.road));

  ASSERT_TRUE(poll([&] { return program.state() == QProcess::NotRunning; }))
      << "the program did not end";
  const QByteArray log = program.readAllStandardError();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << log.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("ordered quit finished")) << log.toStdString();
  EXPECT_FALSE(log.contains("exiting without the ordered quit")) << log.toStdString();
  // The quit came the road the row took (the menu's is the application's own quit, which asks
  // first about history it could not save).
  const char* asked = row.road == Road::sigterm    ? "exit requested (SIGTERM)"
                      : row.road == Road::menuQuit ? "quit asked by the person"
                                                   : "exit requested (logout)";
  EXPECT_TRUE(log.contains(asked)) << log.toStdString();
}

std::vector<QuitRow> quitRows() {
  struct Shown {
    const char* name;
    NavSection section;
    Sheet sheet;
  };
  static const Shown shown[] = {
      {"home", NavSection::home, Sheet::none},
      {"voice_input", NavSection::voiceInput, Sheet::none},
      {"meeting", NavSection::meeting, Sheet::none},
      {"history", NavSection::history, Sheet::none},
      {"tasks", NavSection::tasks, Sheet::none},
      {"account", NavSection::account, Sheet::none},
      {"settings", NavSection::settings, Sheet::none},
      {"sign_in_sheet", NavSection::home, Sheet::login},
      {"onboarding_sheet", NavSection::home, Sheet::onboarding},
      {"vocabulary_sheet", NavSection::voiceInput, Sheet::vocabulary},
  };
  struct Way {
    const char* name;
    Road road;
  };
  static const Way ways[] = {
      {"sigterm", Road::sigterm}, {"menu_quit", Road::menuQuit}, {"logout", Road::logout}};
  static std::vector<std::string> names;
  std::vector<QuitRow> rows;
  names.reserve(std::size(shown) * std::size(ways));
  for (const Shown& s : shown) {
    for (const Way& w : ways) {
      names.push_back(std::string(s.name) + "_" + w.name);
      rows.push_back(QuitRow{names.back().c_str(), s.section, s.sheet, w.road});
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramQuitTest, ::testing::ValuesIn(quitRows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test

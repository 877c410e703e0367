// The application as a whole: the real program on a private X server with a window manager and
// a fresh home folder. The language page, "English" chosen through its picker with the mouse
// and keys of xdotool, the main window that follows, and a start whose data folder cannot be
// written.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <optional>

#include "tests/support/private_x_session.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/ui/program_main_window.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test {
namespace {

using testing::kProgramGuardMs;
using testing::pollUntil;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

constexpr QSize kLanguageWindow(560, 360);

class OrvaneProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    ASSERT_TRUE(home.valid());
    ASSERT_TRUE(x.open());
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(kProgramGuardMs);
    }
  }

  void start() {
    program.setProcessEnvironment(home.environment());
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(testing::programPath(), {});
    ASSERT_TRUE(program.waitForStarted(kProgramGuardMs)) << program.errorString().toStdString();
  }

  std::optional<ProgramWindow> mainWindowShown() { return testing::waitForMainWindow(x, program); }

  // The program's window once it is shown at `size`.
  std::optional<ProgramWindow> windowOfSize(QSize size) { return x.waitForWindow(program, size); }

  QImage grab(const ProgramWindow& window) { return testing::grabProgramWindow(window); }

  static bool rowPainted(const QImage& image, int row) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < pixels.width(); ++x) {
      if ((pixels.pixel(x, row) & 0xFFFFFF) != 0)
        return true;
    }
    return false;
  }

  static bool columnPainted(const QImage& image, int column) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
      if ((pixels.pixel(column, y) & 0xFFFFFF) != 0)
        return true;
    }
    return false;
  }

  void screenshot(const ProgramWindow& window, const QString& caseName, LumethColorScheme scheme,
                  LumethUILanguage language) {
    QImage pixels = grab(window);
    ASSERT_FALSE(pixels.isNull());
    // The whole client area comes to lie on the screen, painted: the server shows nothing but
    // black where a window lies beyond the screen's edge. (The window manager may still be
    // applying the window's last resize and move.)
    const auto wholeOnScreen = [&] {
      return rowPainted(pixels, pixels.height() - 1) && columnPainted(pixels, pixels.width() - 1);
    };
    pollUntil([&] {
      if (wholeOnScreen())
        return true;
      pixels = QGuiApplication::primaryScreen()->grabWindow(window.id).toImage();
      return false;
    });
    EXPECT_TRUE(rowPainted(pixels, pixels.height() - 1)) << caseName.toStdString();
    EXPECT_TRUE(columnPainted(pixels, pixels.width() - 1)) << caseName.toStdString();
    QDir().mkpath(screenshotFolder());
    const QString file = QDir(screenshotFolder())
                             .filePath(screenshotFileName(QStringLiteral("orvane-program"),
                                                          caseName, scheme, language));
    EXPECT_TRUE(pixels.save(file)) << file.toStdString();
  }

  // Chooses "English" on the language page: a press on the picker (found as the lowest thing
  // drawn on the page's canvas in the middle column), then Down twice (简体中文, English) and
  // Return in its popup.
  void chooseEnglish(const ProgramWindow& window) {
    const std::optional<QPoint> press = testing::languagePickerPoint(window, grab(window));
    ASSERT_TRUE(press) << "nothing drawn on the language page";
    const int windowsBefore = x.viewableCount(program.processId());
    ASSERT_TRUE(testing::clickAt(*press));
    ASSERT_TRUE(pollUntil([&] { return x.viewableCount(program.processId()) > windowsBefore; }))
        << "the picker's popup did not open after a press at " << press->x() << "," << press->y();
    ASSERT_TRUE(testing::pressKeys(
        {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
  }

  // Ends the program with SIGTERM and answers what it logged.
  QByteArray terminate() {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(kProgramGuardMs)) << "Orvane did not end after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    return program.readAllStandardError();
  }

  ProgramHome home;
  ProgramWindows x;
  QProcess program;
};

struct LaunchRow {
  const char* name;
  LumethColorScheme scheme;
  // None: the first launch, through the language page.
  std::optional<LumethUILanguage> stored;
};

class ProgramLaunchTest : public OrvaneProgramTest,
                          public ::testing::WithParamInterface<LaunchRow> {};

TEST_P(ProgramLaunchTest, LeadsToTheMainWindowWithTheNativeMenuBarItemAndMenu) {
  const LaunchRow& row = GetParam();
  QJsonObject settings{
      {"lumeth.appearance", row.scheme == LumethColorScheme::dark ? "dark" : "light"}};
  if (row.stored)
    settings.insert("lumeth.ui.language", lumethUILanguageName(*row.stored));
  ASSERT_TRUE(home.storeSettings(settings));
  start();

  const LumethUILanguage language = row.stored.value_or(LumethUILanguage::en);
  if (!row.stored) {
    const std::optional<ProgramWindow> languageWindow = windowOfSize(kLanguageWindow);
    ASSERT_TRUE(languageWindow) << program.readAllStandardError().toStdString();
    screenshot(*languageWindow, QStringLiteral("language"), row.scheme, language);
    chooseEnglish(*languageWindow);
  }
  const std::optional<ProgramWindow> mainWindow = mainWindowShown();
  ASSERT_TRUE(mainWindow) << program.readAllStandardError().toStdString();
  screenshot(*mainWindow, row.stored ? QStringLiteral("main-stored") : QStringLiteral("main"),
             row.scheme, language);

  const QByteArray log = terminate();
  // The native side declares the application shell: its status item and menu are used.
  EXPECT_TRUE(log.contains("menu-bar item: the native status item")) << log.toStdString();
  EXPECT_TRUE(log.contains("application menu: the native application shell's"))
      << log.toStdString();
  EXPECT_FALSE(log.contains("the runtime is degraded")) << log.toStdString();
  if (!row.stored) {
    QFile stored(home.dataHome() + QStringLiteral("/Lumeth/settings.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("\"lumeth.ui.language\": \"en\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, ProgramLaunchTest,
    ::testing::Values(LaunchRow{"first_light", LumethColorScheme::light, std::nullopt},
                      LaunchRow{"first_dark", LumethColorScheme::dark, std::nullopt},
                      LaunchRow{"english_light", LumethColorScheme::light, LumethUILanguage::en},
                      LaunchRow{"chinese_light", LumethColorScheme::light,
                                LumethUILanguage::zhHans},
                      LaunchRow{"chinese_dark", LumethColorScheme::dark, LumethUILanguage::zhHans}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvaneProgramTest, TheApplicationMenusQuitRunsTheOrderedQuit) {
  ASSERT_TRUE(home.storeSettings(QJsonObject{{"lumeth.ui.language", "en"}}));
  start();
  const std::optional<ProgramWindow> mainWindow = mainWindowShown();
  ASSERT_TRUE(mainWindow) << program.readAllStandardError().toStdString();

  // Control+Q, the Quit entry's key, in the active main window.
  ASSERT_TRUE(testing::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                QString::number(mainWindow->id), QStringLiteral("key"),
                                QStringLiteral("ctrl+q")}));

  ASSERT_TRUE(program.waitForFinished(kProgramGuardMs)) << "Control+Q did not quit";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  const QByteArray log = program.readAllStandardError();
  // The application's own quit, which asks first about history it could not save.
  EXPECT_TRUE(log.contains("quit asked by the person; running the ordered quit"))
      << log.toStdString();
  EXPECT_FALSE(log.contains("exiting without the ordered quit")) << log.toStdString();
}

TEST_F(OrvaneProgramTest, ADataFolderThatCannotBeMadeBlocksTheWindowAndWritesNoHistory) {
  // Nothing can be made in the data home, for any user (permissions would not stop root): it
  // is a file. The application folders fall back to a throw-away folder (in the home's
  // temporary folder) and the runtime is degraded.
  ASSERT_TRUE(QDir(home.dataHome()).removeRecursively());
  QFile blocker(home.dataHome());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  start();
  // No language page in front of what went wrong: the main window with its message, in the
  // system's language.
  const std::optional<ProgramWindow> mainWindow = mainWindowShown();
  ASSERT_TRUE(mainWindow) << program.readAllStandardError().toStdString();
  // The throw-away settings hold no appearance: the default, dark scheme shows.
  screenshot(*mainWindow, QStringLiteral("degraded"), LumethColorScheme::dark,
             LumethUILanguage::en);

  const QByteArray log = terminate();
  EXPECT_TRUE(log.contains("appPaths failed")) << log.toStdString();
  EXPECT_TRUE(log.contains("the runtime is degraded; the coordinator is not started"))
      << log.toStdString();
  EXPECT_FALSE(log.contains("coordinator start failed")) << log.toStdString();

  QStringList histories;
  QDirIterator files(home.path(), {QStringLiteral("history.json")}, QDir::Files | QDir::Hidden,
                     QDirIterator::Subdirectories);
  while (files.hasNext())
    histories << files.next();
  EXPECT_TRUE(histories.isEmpty()) << histories.join(u' ').toStdString();
}

}  // namespace
}  // namespace orvane::test

// The real program on the X display with a fresh home folder: the language window and its
// quit, the ordered quit on SIGTERM, the main window that hides on close, and a second start
// that brings it back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>

#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test {
namespace {

// Hang guards for the child process and the X server: not timing assertions.
constexpr int kGuardMs = 60000;

QString buildDir() {
  return qEnvironmentVariable("ORVANE_BUILD_DIR");
}

bool waitFor(const std::function<bool()>& condition) {
  return testing::pollUntil(condition, kGuardMs);
}

using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

// One fresh home folder per test; several program starts share it.
class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      if (qEnvironmentVariable("CI") == QLatin1String("true"))
        FAIL() << "no X display: run the tests through scripts/run-tests.sh, which starts Xvfb";
      GTEST_SKIP() << "no X display";
    }
    ASSERT_TRUE(home.valid());
    ASSERT_TRUE(x.open());
  }

  void TearDown() override {
    for (auto& process : processes) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kGuardMs);
      }
    }
  }

  // The native preferences file of the build's identity.
  QString preferencesPath() const {
    QFile info(buildDir() + QStringLiteral("/share/orvane/Info.json"));
    EXPECT_TRUE(info.open(QIODevice::ReadOnly));
    const QString identifier =
        QJsonDocument::fromJson(info.readAll()).object().value("CFBundleIdentifier").toString();
    return home.path() + QStringLiteral("/.config/") + identifier + QStringLiteral(".json");
  }

  // The application's own preferences, in the application-data folder of the shipping identity.
  void storeSettings(const QJsonObject& values) { ASSERT_TRUE(home.storeSettings(values)); }

  QProcess& start() { return start(home.environment()); }

  // `fileModeMask`: the umask the program starts with, where not the test's own.
  QProcess& start(const QProcessEnvironment& environment,
                  std::optional<mode_t> fileModeMask = std::nullopt) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    if (fileModeMask)
      process->setChildProcessModifier([mask = *fileModeMask] { ::umask(mask); });
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(testing::programPath(), {});
    EXPECT_TRUE(process->waitForStarted(kGuardMs)) << process->errorString().toStdString();
    processes.push_back(std::move(process));
    return *processes.back();
  }

  std::optional<ProgramWindow> waitForWindow(QProcess& process, bool viewable) {
    std::optional<ProgramWindow> state;
    waitFor([&] {
      state = x.find(process.processId());
      return (state && state->viewable == viewable) || process.state() == QProcess::NotRunning;
    });
    return state && state->viewable == viewable ? state : std::nullopt;
  }

  // Ends the process with SIGTERM and answers what it wrote to standard error.
  QByteArray terminate(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(kGuardMs)) << "Orvane did not end after SIGTERM";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    return process.readAllStandardError();
  }

  // The window's pixels once its page has painted.
  void screenshot(const ProgramWindow& window, const QString& caseName, LumethColorScheme scheme) {
    QThread::msleep(300);  // let the first paint reach the server; the image is only looked at
    QCoreApplication::processEvents();
    const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(window.id);
    ASSERT_FALSE(pixels.isNull());
    QDir().mkpath(screenshotFolder());
    const QString file = QDir(screenshotFolder())
                             .filePath(screenshotFileName(QStringLiteral("host-program"), caseName,
                                                          scheme, LumethUILanguage::en));
    EXPECT_TRUE(pixels.save(file)) << file.toStdString();
  }

  ProgramHome home;
  ProgramWindows x;
  std::vector<std::unique_ptr<QProcess>> processes;
};

struct SchemeRow {
  const char* name;
  LumethColorScheme scheme;
};

class FirstLaunchTest : public HostProgramTest, public ::testing::WithParamInterface<SchemeRow> {};

TEST_P(FirstLaunchTest, ShowsTheLanguageWindowAndQuitsInOrderOnSigterm) {
  storeSettings(QJsonObject{
      {"lumeth.appearance", GetParam().scheme == LumethColorScheme::dark ? "dark" : "light"}});
  QProcess& host = start();
  const std::optional<ProgramWindow> window = waitForWindow(host, true);
  ASSERT_TRUE(window) << host.readAllStandardError().toStdString();
  EXPECT_EQ(window->size, QSize(560, 360));
  screenshot(*window, QStringLiteral("language"), GetParam().scheme);

  const QByteArray errors = terminate(host);
  EXPECT_TRUE(errors.contains("exit requested (SIGTERM); running the ordered quit"))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains("ordered quit finished; the application may exit"))
      << errors.toStdString();
  EXPECT_LT(errors.indexOf("running the ordered quit"), errors.indexOf("ordered quit finished"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, FirstLaunchTest,
                         ::testing::Values(SchemeRow{"light", LumethColorScheme::light},
                                           SchemeRow{"dark", LumethColorScheme::dark}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostProgramTest, ClosingTheLanguageWindowQuits) {
  QProcess& host = start();
  const std::optional<ProgramWindow> window = waitForWindow(host, true);
  ASSERT_TRUE(window) << host.readAllStandardError().toStdString();

  x.requestClose(window->id);

  ASSERT_TRUE(host.waitForFinished(kGuardMs)) << "closing the language window did not quit";
  EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(host.exitCode(), 0);
  const QByteArray errors = host.readAllStandardError();
  EXPECT_TRUE(errors.contains("exit requested (last window closed)")) << errors.toStdString();
}

// A session without a runtime folder (a bare startx, su) puts the temporary folders under
// ~/.cache, which umask 002 leaves group-writable: the program starts all the same, not degraded,
// with folders of its own that only the user may enter.
TEST_F(HostProgramTest, StartsWithAGroupWritableCacheAndNoRuntimeFolder) {
  const QString cache = home.path() + QStringLiteral("/.cache");
  ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0775), 0);
  QProcessEnvironment environment = home.environment();
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  QProcess& host = start(environment, 002);

  const QByteArray created = "orvane.app.bootstrap: application created (degraded: ";
  QByteArray output;
  waitFor([&] {
    output += host.readAllStandardError();
    return output.contains(created) || host.state() == QProcess::NotRunning;
  });
  EXPECT_TRUE(output.contains(created + "no")) << output.toStdString();
  const std::optional<ProgramWindow> window = waitForWindow(host, true);
  ASSERT_TRUE(window) << output.toStdString();
  EXPECT_EQ(window->size, QSize(560, 360));  // the language window of a first start
  // No appearance is stored (that would make the data folder first): the default, dark.
  screenshot(*window, QStringLiteral("group-writable-cache"), LumethColorScheme::dark);
  terminate(host);

  const QString data = home.dataHome();
  for (const QString& folder :
       {cache + QStringLiteral("/LumethCollection"), cache + QStringLiteral("/LumethMeetingUpload"),
        data + QStringLiteral("/Lumeth"), data + QStringLiteral("/Orvane/Recordings")}) {
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0) << folder.toStdString();
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder.toStdString();
    EXPECT_EQ(status.st_uid, ::geteuid()) << folder.toStdString();
    EXPECT_EQ(status.st_mode & 07777, 0700u) << folder.toStdString();
  }
}

TEST_F(HostProgramTest, StoredLanguageWindowHidesOnCloseAndASecondStartBringsItBack) {
  storeSettings(QJsonObject{{"lumeth.ui.language", "en"}, {"lumeth.appearance", "light"}});
  QProcess& host = start();
  const std::optional<ProgramWindow> window = waitForWindow(host, true);
  ASSERT_TRUE(window) << host.readAllStandardError().toStdString();
  EXPECT_EQ(window->size, QSize(1280, 880));
  screenshot(*window, QStringLiteral("main"), LumethColorScheme::light);

  x.requestClose(window->id);
  ASSERT_TRUE(waitForWindow(host, false)) << "the main window did not hide";
  EXPECT_EQ(host.state(), QProcess::Running);

  QProcess& second = start();
  ASSERT_TRUE(second.waitForFinished(kGuardMs));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  const std::optional<ProgramWindow> back = waitForWindow(host, true);
  ASSERT_TRUE(back) << "the second start did not bring the window back";
  EXPECT_EQ(back->id, window->id);
  EXPECT_EQ(back->size, QSize(1280, 880));

  terminate(host);
  // The frame was kept for the next start.
  QFile preferences(preferencesPath());
  ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
  const QJsonObject stored = QJsonDocument::fromJson(preferences.readAll()).object();
  EXPECT_TRUE(stored.value("NSWindow Frame main").toString().endsWith(" 1280 880"))
      << QJsonDocument(stored).toJson().toStdString();
}

}  // namespace
}  // namespace orvane::test

// The real program on the X display with a fresh home folder: the language window and its
// quit, the ordered quit on SIGTERM, the main window that hides on close, and a second start
// that brings it back.
#include <gtest/gtest.h>

#include <signal.h>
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

#include "tests/support/ui/screenshot_runner.h"

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::test {
namespace {

// Hang guards for the child process and the X server: not timing assertions.
constexpr int kGuardMs = 60000;
constexpr int kPollMs = 50;

QString buildDir() {
  return qEnvironmentVariable("ORVANE_BUILD_DIR");
}

bool waitFor(const std::function<bool()>& condition, int guardMs = kGuardMs) {
  QElapsedTimer guard;
  guard.start();
  while (!condition()) {
    if (guard.elapsed() > guardMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    QThread::msleep(kPollMs);
  }
  return true;
}

// The program's top-level window as the X server has it.
struct XWindowState {
  ::Window id = 0;
  QSize size;
  bool viewable = false;
};

// Looks at the windows of one process through its own connection to the display.
class XWindows {
 public:
  XWindows() : display_(XOpenDisplay(nullptr)) {}
  ~XWindows() {
    if (display_ != nullptr)
      XCloseDisplay(display_);
  }
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  bool open() const { return display_ != nullptr; }

  // The window titled "Orvane" that belongs to the process.
  std::optional<XWindowState> mainWindow(qint64 pid) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    XSync(display_, False);
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
      return std::nullopt;
    std::optional<XWindowState> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (windowPid(children[i]) != pid || windowName(children[i]) != QLatin1String("Orvane"))
        continue;
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0)
        continue;
      found = XWindowState{children[i], QSize(attributes.width, attributes.height),
                           attributes.map_state == IsViewable};
    }
    if (children != nullptr)
      XFree(children);
    return found;
  }

  // What the window manager's close button sends.
  void requestClose(::Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  qint64 windowPid(::Window window) {
    const Atom property = XInternAtom(display_, "_NET_WM_PID", True);
    if (property == None)
      return -1;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    qint64 pid = -1;
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && items == 1 && format == 32)
      pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
      XFree(data);
    return pid;
  }

  QString windowName(::Window window) {
    char* name = nullptr;
    QString text;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr)
      text = QString::fromUtf8(name);
    if (name != nullptr)
      XFree(name);
    return text;
  }

  Display* display_ = nullptr;
};

// One fresh home folder per test; several program starts share it.
class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      if (qEnvironmentVariable("CI") == QLatin1String("true"))
        FAIL() << "no X display: run the tests through scripts/run-tests.sh, which starts Xvfb";
      GTEST_SKIP() << "no X display";
    }
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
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
  void storeSettings(const QJsonObject& values) {
    const QString folder = home.path() + QStringLiteral("/.local/share/Lumeth");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/settings.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
  }

  QProcess& start() {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
    env.insert("ORVANE_LOG_LEVEL", "INFO");
    env.insert("QT_QPA_PLATFORM", "xcb");
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(buildDir() + "/bin/Orvane", {});
    EXPECT_TRUE(process->waitForStarted(kGuardMs)) << process->errorString().toStdString();
    processes.push_back(std::move(process));
    return *processes.back();
  }

  std::optional<XWindowState> waitForWindow(QProcess& process, bool viewable) {
    std::optional<XWindowState> state;
    waitFor([&] {
      state = x.mainWindow(process.processId());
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
  void screenshot(const XWindowState& window, const QString& caseName, LumethColorScheme scheme) {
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

  QTemporaryDir home;
  XWindows x;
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
  const std::optional<XWindowState> window = waitForWindow(host, true);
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
  const std::optional<XWindowState> window = waitForWindow(host, true);
  ASSERT_TRUE(window) << host.readAllStandardError().toStdString();

  x.requestClose(window->id);

  ASSERT_TRUE(host.waitForFinished(kGuardMs)) << "closing the language window did not quit";
  EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(host.exitCode(), 0);
  const QByteArray errors = host.readAllStandardError();
  EXPECT_TRUE(errors.contains("exit requested (last window closed)")) << errors.toStdString();
}

TEST_F(HostProgramTest, StoredLanguageWindowHidesOnCloseAndASecondStartBringsItBack) {
  storeSettings(QJsonObject{{"lumeth.ui.language", "en"}, {"lumeth.appearance", "light"}});
  QProcess& host = start();
  const std::optional<XWindowState> window = waitForWindow(host, true);
  ASSERT_TRUE(window) << host.readAllStandardError().toStdString();
  EXPECT_EQ(window->size, QSize(1280, 880));
  screenshot(*window, QStringLiteral("main"), LumethColorScheme::light);

  x.requestClose(window->id);
  ASSERT_TRUE(waitForWindow(host, false)) << "the main window did not hide";
  EXPECT_EQ(host.state(), QProcess::Running);

  QProcess& second = start();
  ASSERT_TRUE(second.waitForFinished(kGuardMs));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  const std::optional<XWindowState> back = waitForWindow(host, true);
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

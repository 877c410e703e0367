// Installs this build with `cmake --install` into a temporary prefix, as a user would into
// ~/.local, and checks what the desktop sees: the program, its libraries, the speech runtime and
// its data in the layout of the build tree, with run paths that let the tree move; a desktop
// entry, icons and AppStream metadata that their validators accept; and the installed program,
// moved to another folder, starting on the X display with its window.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"

// Xlib last: its macros (None, Bool) would clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::test {
namespace {

using testing::kProgramGuardMs;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

QString buildDir() {
  return qEnvironmentVariable("ORVANE_BUILD_DIR");
}

// The identifier that names the desktop entry, the icon and the metadata.
QString bundleIdentifier() {
  return testing::builtBundleIdentifier(buildDir());
}

struct ToolRun {
  bool started = false;
  int exitCode = -1;
  QByteArray output;  // standard output and error
};

// Runs a tool to its end; a tool that is not installed fails the test in CI.
ToolRun runTool(const QString& tool, const QStringList& arguments) {
  ToolRun run;
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty()) {
    run.output = tool.toUtf8() + " is not installed (scripts/bootstrap.sh installs it)";
    return run;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(path, arguments);
  run.started = process.waitForStarted(kProgramGuardMs);
  if (run.started && process.waitForFinished(kProgramGuardMs) &&
      process.exitStatus() == QProcess::NormalExit)
    run.exitCode = process.exitCode();
  run.output = process.readAll();
  return run;
}

QStringList entryLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split(u'\n');
}

// One install shared by the tests of the suite; the prefix is removed at its end.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<QTemporaryDir>();
    prefix_ = root_->filePath(QStringLiteral("prefix"));
    install_ = runTool(QStringLiteral("cmake"), {QStringLiteral("--install"), buildDir(),
                                                 QStringLiteral("--prefix"), prefix_});
  }
  static void TearDownTestSuite() { root_.reset(); }

  void SetUp() override {
    ASSERT_FALSE(bundleIdentifier().isEmpty()) << "no Info.json in the build";
    ASSERT_EQ(install_.exitCode, 0) << install_.output.toStdString();
  }

  static QString prefix() { return prefix_; }
  static QString desktopEntry() {
    return prefix_ + QStringLiteral("/share/applications/") + bundleIdentifier() +
           QStringLiteral(".desktop");
  }

  static std::unique_ptr<QTemporaryDir> root_;
  static QString prefix_;
  static ToolRun install_;
};

std::unique_ptr<QTemporaryDir> InstallTest::root_;
QString InstallTest::prefix_;
ToolRun InstallTest::install_;

// Our own programs and libraries; the speech runtime comes prebuilt with run paths of its own.
const QStringList kOwnElfFiles = {
    QStringLiteral("bin/Orvane"),
    QStringLiteral("lib/libApp.so"),
    QStringLiteral("lib/liborvane_platform.so"),
    QStringLiteral("lib/liborvane_engine.so"),
    QStringLiteral("lib/liborvane_engine_plugins.so"),
    QStringLiteral("libexec/orvane-asr-worker"),
};

TEST_F(InstallTest, PlacesProgramLibrariesRuntimeAndDataAsInTheBuildTree) {
  QStringList expected = kOwnElfFiles;
  expected << QStringLiteral("lib/libsherpa-onnx-c-api.so")
           << QStringLiteral("lib/libonnxruntime.so") << QStringLiteral("share/orvane/Info.json");
  for (const QString& file : expected)
    EXPECT_TRUE(QFileInfo(prefix() + u'/' + file).isFile()) << file.toStdString();
  // The data folder holds what the build's does, file for file.
  const QDir built(buildDir() + QStringLiteral("/share/orvane"));
  QDirIterator files(built.path(), QDir::Files, QDirIterator::Subdirectories);
  int count = 0;
  while (files.hasNext()) {
    const QString relative = built.relativeFilePath(files.next());
    EXPECT_TRUE(QFileInfo::exists(prefix() + QStringLiteral("/share/orvane/") + relative))
        << relative.toStdString();
    ++count;
  }
  EXPECT_GT(count, 10);
  for (const QString& program :
       {QStringLiteral("bin/Orvane"), QStringLiteral("libexec/orvane-asr-worker")})
    EXPECT_TRUE(QFileInfo(prefix() + u'/' + program).isExecutable()) << program.toStdString();
}

TEST_F(InstallTest, RunPathsAreRelativeToEachFile) {
  for (const QString& file : kOwnElfFiles) {
    const ToolRun dynamic =
        runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), prefix() + u'/' + file});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output.toStdString();
    const QRegularExpressionMatch runPath =
        QRegularExpression(QStringLiteral(R"(\((?:RUNPATH|RPATH)\)[^\[]*\[([^\]]*)\])"))
            .match(QString::fromUtf8(dynamic.output));
    ASSERT_TRUE(runPath.hasMatch()) << file.toStdString() << ":\n" << dynamic.output.toStdString();
    EXPECT_EQ(runPath.captured(1), QStringLiteral("$ORIGIN/../lib")) << file.toStdString();
  }
}

TEST_F(InstallTest, DesktopEntryIsValidAndStartsTheInstalledProgram) {
  const ToolRun validation = runTool(QStringLiteral("desktop-file-validate"), {desktopEntry()});
  ASSERT_TRUE(validation.started) << validation.output.toStdString();
  EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
  EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();

  const QStringList lines = entryLines(desktopEntry());
  EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + prefix() + QStringLiteral("/bin/Orvane")))
      << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Icon=") + bundleIdentifier()));
  EXPECT_TRUE(lines.contains(QStringLiteral("StartupWMClass=Orvane")));
}

TEST_F(InstallTest, IconsLieInTheHicolorThemeAtTheirSizes) {
  const QString icons = prefix() + QStringLiteral("/share/icons/hicolor/");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const QString file = icons + QStringLiteral("%1x%1/apps/").arg(size) + bundleIdentifier() +
                         QStringLiteral(".png");
    const QImage image(file);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_EQ(image.size(), QSize(size, size)) << file.toStdString();
    // The mark, not an empty square: the tile's corners are clear, its middle is painted.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << file.toStdString();
    EXPECT_GT(qAlpha(image.pixel(size / 2, size / 8)), 0) << file.toStdString();
  }
  EXPECT_TRUE(QFileInfo(icons + QStringLiteral("scalable/apps/") + bundleIdentifier() +
                        QStringLiteral(".svg"))
                  .isFile());
}

TEST_F(InstallTest, AppStreamMetadataIsValid) {
  const QString metadata = prefix() + QStringLiteral("/share/metainfo/") + bundleIdentifier() +
                           QStringLiteral(".metainfo.xml");
  const ToolRun validation =
      runTool(QStringLiteral("appstreamcli"),
              {QStringLiteral("validate"), QStringLiteral("--no-net"), metadata});
  ASSERT_TRUE(validation.started) << validation.output.toStdString();
  EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
}

// A prefix whose path needs quoting in the Exec key still gives a valid entry that names it.
TEST_F(InstallTest, DesktopEntryQuotesAPrefixWithBlanks) {
  const QString spaced = root_->filePath(QStringLiteral("my apps"));
  const ToolRun install = runTool(QStringLiteral("cmake"), {QStringLiteral("--install"), buildDir(),
                                                            QStringLiteral("--prefix"), spaced});
  ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
  const QString entry = spaced + QStringLiteral("/share/applications/") + bundleIdentifier() +
                        QStringLiteral(".desktop");
  const ToolRun validation = runTool(QStringLiteral("desktop-file-validate"), {entry});
  EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
  EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();
  EXPECT_TRUE(entryLines(entry).contains(QStringLiteral("Exec=\"") + spaced +
                                         QStringLiteral("/bin/Orvane\"")));
  QDir(spaced).removeRecursively();
}

// What the window tells the desktop about itself: the class the launcher matches the entry's
// StartupWMClass with, and whether it carries an icon of its own (for task bars and switchers).
struct WindowFacts {
  QString windowClass;
  bool hasIcon = false;
};

std::optional<WindowFacts> windowFacts(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return std::nullopt;
  WindowFacts facts;
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) != 0) {
    facts.windowClass = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, window, icon, 0, 2, False, AnyPropertyType, &type, &format,
                         &items, &after, &data) == Success &&
      data != nullptr) {
    // Width and height come first.
    const auto* size = reinterpret_cast<const unsigned long*>(data);
    facts.hasIcon = items == 2 && size[0] > 0 && size[1] > 0;
  }
  if (data != nullptr)
    XFree(data);
  XCloseDisplay(display);
  return facts;
}

// Every file of the program the process has mapped (its libraries), by path.
QStringList mappedProgramFiles(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  QStringList files;
  if (!maps.open(QIODevice::ReadOnly))
    return files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0)
      continue;
    const QString path = QString::fromUtf8(line.mid(slash));
    const QString name = QFileInfo(path).fileName();
    if ((name.startsWith(QStringLiteral("liborvane")) || name == QStringLiteral("libApp.so") ||
         name == QStringLiteral("Orvane")) &&
        !files.contains(path))
      files.append(path);
  }
  return files;
}

// The process whose program is `program`, if one runs.
std::optional<qint64> processRunning(const QString& program) {
  const QString wanted = QFileInfo(program).canonicalFilePath();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted)
      return pid;
  }
  return std::nullopt;
}

bool requireDisplay() {
  if (!qEnvironmentVariableIsEmpty("DISPLAY"))
    return true;
  if (qEnvironmentVariable("CI") == QLatin1String("true"))
    ADD_FAILURE() << "no X display: run the tests through scripts/run-tests.sh, which starts Xvfb";
  return false;
}

// What the desktop's menu does: the entry's Exec line, run by GLib's launcher.
TEST_F(InstallTest, DesktopEntryLaunchesTheInstalledProgram) {
  if (!requireDisplay())
    GTEST_SKIP() << "no X display";
  ProgramHome home;
  ProgramWindows x;
  ASSERT_TRUE(home.valid());
  ASSERT_TRUE(x.open());
  const QString program = prefix() + QStringLiteral("/bin/Orvane");
  ASSERT_FALSE(processRunning(program));
  // The launched program inherits the launcher's output; a file outlives the launcher (a pipe
  // would close with it).
  const QString output = home.path() + QStringLiteral("/launch.log");
  QProcess launcher;
  launcher.setProcessEnvironment(home.environment());
  launcher.setProcessChannelMode(QProcess::MergedChannels);
  launcher.setStandardOutputFile(output);
  const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
  ASSERT_FALSE(gio.isEmpty()) << "gio is not installed (scripts/bootstrap.sh installs it)";
  launcher.start(gio, {QStringLiteral("launch"), desktopEntry()});
  ASSERT_TRUE(launcher.waitForFinished(kProgramGuardMs));
  const auto launched = [&output] {
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  };
  ASSERT_EQ(launcher.exitCode(), 0) << launched();

  std::optional<qint64> pid;
  std::optional<ProgramWindow> window;
  testing::pollUntil([&] {
    pid = processRunning(program);
    window = pid ? x.find(*pid) : std::nullopt;
    return window && window->viewable;
  });
  ASSERT_TRUE(pid) << "the entry did not start " << program.toStdString() << ":\n" << launched();
  EXPECT_TRUE(window && window->viewable) << launched();
  ::kill(static_cast<pid_t>(*pid), SIGTERM);
  EXPECT_TRUE(testing::pollUntil([&] { return !processRunning(program); }))
      << "Orvane did not end after SIGTERM";
}

TEST_F(InstallTest, MovedInstallStartsWithItsWindowAndFindsItsDataBesideItself) {
  if (!requireDisplay())
    GTEST_SKIP() << "no X display";
  // Nothing may lead back to the install folder or the build: the tree moves as a whole.
  const QString moved = root_->filePath(QStringLiteral("moved"));
  ASSERT_TRUE(QDir().rename(prefix(), moved));
  struct MoveBack {
    QString from, to;
    ~MoveBack() { QDir().rename(from, to); }
  } moveBack{moved, prefix()};

  ProgramHome home;
  ProgramWindows x;
  ASSERT_TRUE(home.valid());
  ASSERT_TRUE(x.open());
  QProcess program;
  program.setProcessEnvironment(home.environment());
  program.start(moved + QStringLiteral("/bin/Orvane"), {});
  ASSERT_TRUE(program.waitForStarted(kProgramGuardMs)) << program.errorString().toStdString();

  std::optional<ProgramWindow> window;
  testing::pollUntil([&] {
    window = x.find(program.processId());
    return (window && window->viewable) || program.state() == QProcess::NotRunning;
  });
  ASSERT_TRUE(window && window->viewable) << program.readAllStandardError().toStdString();
  const std::optional<WindowFacts> facts = windowFacts(window->id);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->windowClass, QStringLiteral("Orvane"));
  EXPECT_TRUE(facts->hasIcon);

  const QStringList mapped = mappedProgramFiles(program.processId());
  for (const QString& file : {QStringLiteral("libApp.so"), QStringLiteral("liborvane_platform.so"),
                              QStringLiteral("liborvane_engine.so")})
    EXPECT_TRUE(mapped.contains(moved + QStringLiteral("/lib/") + file))
        << mapped.join(u'\n').toStdString();
  for (const QString& file : mapped)
    EXPECT_TRUE(file.startsWith(moved + u'/')) << file.toStdString();

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(kProgramGuardMs)) << "Orvane did not end after SIGTERM";
  EXPECT_EQ(program.exitCode(), 0);
  // The fonts of share/orvane were found beside the program.
  const QByteArray errors = program.readAllStandardError();
  EXPECT_FALSE(errors.contains("interface fonts missing")) << errors.toStdString();
  EXPECT_FALSE(errors.contains("font file not loaded")) << errors.toStdString();

  // The recognition worker binds the speech runtime from the moved lib/ and ends with its
  // command stream.
  QProcess worker;
  worker.setProcessEnvironment(home.environment());
  worker.start(moved + QStringLiteral("/libexec/orvane-asr-worker"), {});
  ASSERT_TRUE(worker.waitForStarted(kProgramGuardMs)) << worker.errorString().toStdString();
  worker.closeWriteChannel();
  ASSERT_TRUE(worker.waitForFinished(kProgramGuardMs));
  const QByteArray workerErrors = worker.readAllStandardError();
  EXPECT_EQ(worker.exitCode(), 0) << workerErrors.toStdString();
  EXPECT_FALSE(workerErrors.contains("not bound")) << workerErrors.toStdString();
  EXPECT_TRUE(worker.readAllStandardOutput().contains("orvane-asr-worker"));
}

}  // namespace
}  // namespace orvane::test

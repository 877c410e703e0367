#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace orvane {
namespace {

// Bounds of the waits for the child process: hang guards, not timing assertions.
constexpr int kStartBoundMs = 30000;

QString buildDir() {
  return qEnvironmentVariable("ORVANE_BUILD_DIR");
}

QProcessEnvironment hostEnvironment(const QString& platform, const QString& home = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!home.isEmpty()) {
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
  }
  env.insert("ORVANE_LOG_LEVEL", "INFO");
  env.insert("QT_QPA_PLATFORM", platform);
  return env;
}

// Reads standard error until it holds the text or the process ends.
QByteArray readStderrUntil(QProcess& process, const QByteArray& text) {
  QByteArray seen;
  process.setReadChannel(QProcess::StandardError);
  while (!seen.contains(text)) {
    if (!process.waitForReadyRead(kStartBoundMs))
      break;
    seen += process.readAllStandardError();
  }
  return seen;
}

TEST(HostProgram, BuildsTheApplicationOverThePlatformAndQuitsOnSigterm) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
      FAIL() << "no X display: run the tests through scripts/run-tests.sh, which starts Xvfb";
    GTEST_SKIP() << "no X display";
  }
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcess host;
  host.setProcessEnvironment(hostEnvironment("xcb", home.path()));
  host.start(buildDir() + "/bin/Orvane", {});
  ASSERT_TRUE(host.waitForStarted(kStartBoundMs)) << host.errorString().toStdString();

  // The runtime, the application context and the controller were built over the real
  // platform library.
  const QByteArray line = "[INFO] orvane.app.bootstrap: application created (";
  const QByteArray output = readStderrUntil(host, line);
  EXPECT_TRUE(output.contains(line)) << output.toStdString();

  ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
  ASSERT_TRUE(host.waitForFinished(kStartBoundMs)) << "Orvane did not end after SIGTERM";
  EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
}

// A copy of the program whose lib/ holds everything but libApp.so.
TEST(HostProgram, ExitsWithStatusOneWhenTheApplicationLibraryIsMissing) {
  QTemporaryDir tree;
  ASSERT_TRUE(tree.isValid());
  ASSERT_TRUE(QDir(tree.path()).mkpath("bin"));
  ASSERT_TRUE(QDir(tree.path()).mkpath("lib"));
  const QString program = tree.path() + "/bin/Orvane";
  ASSERT_TRUE(QFile::copy(buildDir() + "/bin/Orvane", program));
  for (const char* library :
       {"liborvane_engine.so", "liborvane_engine_plugins.so", "liborvane_platform.so"}) {
    ASSERT_TRUE(QFile::link(buildDir() + "/lib/" + library, tree.path() + "/lib/" + library));
  }

  QProcess host;
  host.setProcessEnvironment(hostEnvironment("offscreen"));
  host.start(program, {});
  ASSERT_TRUE(host.waitForStarted(kStartBoundMs));
  ASSERT_TRUE(host.waitForFinished(kStartBoundMs));
  const QByteArray errors = host.readAllStandardError();
  EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(host.exitCode(), 1);
  EXPECT_TRUE(errors.contains("cannot load the application library")) << errors.toStdString();
}

}  // namespace
}  // namespace orvane

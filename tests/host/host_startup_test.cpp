#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "tests/support/program_home.h"

namespace orvane {
namespace {

// Bounds of the waits for the child process: hang guards, not timing assertions.
constexpr int kStartBoundMs = 30000;

QString buildDir() {
  return qEnvironmentVariable("ORVANE_BUILD_DIR");
}

// A home of its own, with its own runtime folder: the running-copy lock lies there, so tests that
// start the program at the same time never find each other's copy running.
QProcessEnvironment hostEnvironment(const testing::ProgramHome& home, const QString& platform) {
  QProcessEnvironment env = home.environment();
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
  testing::ProgramHome home;
  ASSERT_TRUE(home.valid());
  QProcess host;
  host.setProcessEnvironment(hostEnvironment(home, "xcb"));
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

  testing::ProgramHome home;
  ASSERT_TRUE(home.valid());
  QProcess host;
  host.setProcessEnvironment(hostEnvironment(home, "offscreen"));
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

/*
 * Runs a probe that prints its children's process ids and kills itself, then polls /proc until
 * each child has ended. A probe that exits with code 2 could not set itself up, and its error text
 * goes to the service requirement instead.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "tests/support/required_service.h"

namespace {

// Hang guards, not timing assertions: each wait ends as soon as its condition holds.
constexpr int kProbeBoundMs = 120000;
constexpr int kEndBoundMs = 30000;
constexpr int kPollMs = 50;

// Whether the process has ended: gone, or a zombie its new parent has not reaped yet.
bool ended(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray line = stat.readAll();
  // The process name stands in parentheses and may itself contain spaces or ')', so the state
  // letter is looked up two characters after the last ')'.
  const qsizetype afterName = line.lastIndexOf(')');
  return afterName < 0 || line.mid(afterName + 2, 1) == "Z";
}

}  // namespace

TEST(OrphanedServicesTest, AKilledTestTakesItsXServerAndWindowManagerWithIt) {
  QProcess probe;
  probe.start(
      qEnvironmentVariable("ORVANE_BUILD_DIR") + QStringLiteral("/tests/private_x_killed_probe"),
      {});
  ASSERT_TRUE(probe.waitForFinished(kProbeBoundMs)) << "the probe did not end";
  if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 2)
    ORVANE_REQUIRE_SERVICE(false, probe.readAllStandardError().trimmed().toStdString());
  // QProcess reports death by a signal as CrashExit, so a normal exit here means the probe never
  // killed itself.
  ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << probe.readAllStandardError().toStdString();
  QList<qint64> children;
  for (const QByteArray& word : probe.readAllStandardOutput().simplified().split(' '))
    if (const qint64 pid = word.toLongLong(); pid > 0)
      children << pid;
  ASSERT_EQ(children.size(), 2) << "expected the X server and the window manager";

  for (const qint64 pid : children) {
    QDeadlineTimer deadline(kEndBoundMs);
    while (!ended(pid) && !deadline.hasExpired())
      QThread::msleep(kPollMs);
    EXPECT_TRUE(ended(pid)) << "process " << pid << " outlived the killed test process";
    // A survivor is ended here, so a failed run leaves no stray server behind.
    if (!ended(pid))
      ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

#include "tests/support/child_process.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace orvane::testing {

namespace {
constexpr int kStopBoundMs = 5000;
constexpr int kCommandBoundMs = 10000;
constexpr int kPollMs = 20;
}  // namespace

void endWithTestProcess(QProcess& process) {
  // The parent's death signal is tied to the thread that starts the child; the services are
  // started from the test's main thread, which lives as long as the process. A parent that died
  // between the fork and the request leaves the child with another parent already.
  const pid_t parent = getpid();
  process.setChildProcessModifier([parent] {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
      _exit(127);
  });
}

void stopChild(std::unique_ptr<QProcess>& process) {
  if (!process || process->state() == QProcess::NotRunning)
    return;
  process->terminate();
  if (!process->waitForFinished(kStopBoundMs)) {
    process->kill();
    process->waitForFinished(kStopBoundMs);
  }
}

std::optional<QByteArray> runCommand(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& environment) {
  QProcess command;
  command.setProcessEnvironment(environment);
  command.start(program, arguments);
  if (!command.waitForFinished(kCommandBoundMs)) {
    command.kill();
    command.waitForFinished(kStopBoundMs);
    return std::nullopt;
  }
  if (command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
    return std::nullopt;
  return command.readAllStandardOutput();
}

bool waitForReady(const QProcess& process, int boundMs, const std::function<bool()>& ready) {
  QDeadlineTimer deadline(boundMs);
  while (process.state() == QProcess::Running && !deadline.hasExpired()) {
    if (ready())
      return true;
    QThread::msleep(kPollMs);
  }
  return process.state() == QProcess::Running && ready();
}

}  // namespace orvane::testing

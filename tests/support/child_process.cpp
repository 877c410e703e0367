#include "tests/support/child_process.h"

#include <QDeadlineTimer>
#include <QThread>

namespace orvane::testing {

namespace {
constexpr int kStopBoundMs = 5000;
constexpr int kCommandBoundMs = 10000;
constexpr int kPollMs = 20;
}  // namespace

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

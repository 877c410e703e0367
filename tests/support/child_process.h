#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace orvane::testing {

// Makes a service about to be started end with the test process: when the test aborts or is
// killed (a crash, a CTest timeout), the service gets SIGTERM instead of living on, an orphan
// holding its display, bus or sound server. Call before QProcess::start.
void endWithTestProcess(QProcess& process);

// Ends a service the test started: SIGTERM, then SIGKILL when it does not go within a bound.
void stopChild(std::unique_ptr<QProcess>& process);

// Runs a short command to its end (bounded) and gives its standard output, or nothing when it
// did not start, timed out or exited with a non-zero status.
std::optional<QByteArray> runCommand(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& environment);

// Polls `ready` until it holds, while `process` still runs, within `boundMs`. Waits on the
// service's readiness, never on a fixed time: a loaded machine may take seconds to start one.
bool waitForReady(const QProcess& process, int boundMs, const std::function<bool()>& ready);

}  // namespace orvane::testing

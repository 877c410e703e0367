#include "tests/support/private_x_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "tests/support/child_process.h"

namespace orvane::testing {

namespace {

// Hang guards for starting the server, not timing assertions.
constexpr int kStartBoundMs = 10000;
constexpr int kPollMs = 20;
constexpr int kFirstDisplay = 150;
constexpr int kLastDisplay = 199;

bool displayTaken(int number) {
  return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
         QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

}  // namespace

PrivateXServer::PrivateXServer(Options options) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    failure_ = QStringLiteral("Xvfb is not installed");
    return;
  }
  for (int number = kFirstDisplay; number <= kLastDisplay; ++number) {
    if (displayTaken(number))
      continue;
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start(
        xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
               QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_->waitForStarted(kStartBoundMs)) {
      failure_ = QStringLiteral("Xvfb did not start: ") + server_->errorString();
      return;
    }
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    QDeadlineTimer deadline(kStartBoundMs);
    while (!QFileInfo::exists(socket) && server_->state() == QProcess::Running &&
           !deadline.hasExpired())
      QThread::msleep(kPollMs);
    if (QFileInfo::exists(socket) && server_->state() == QProcess::Running) {
      display_ = QStringLiteral(":%1").arg(number).toUtf8();
      break;
    }
    stopChild(server_);  // lost a race for that number: try the next one
  }
  if (display_.isEmpty()) {
    if (failure_.isEmpty())
      failure_ = QStringLiteral("no free display number for Xvfb");
    return;
  }
  if (options.windowManager) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
      failure_ = QStringLiteral("openbox is not installed");
      display_.clear();
      stopChild(server_);
      return;
    }
    windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(display_));
    windowManager_->setProcessEnvironment(environment);
    windowManager_->start(openbox, {});
    windowManager_->waitForStarted(kStartBoundMs);
  }
}

PrivateXServer::~PrivateXServer() {
  stopChild(windowManager_);
  stopChild(server_);
}

}  // namespace orvane::testing

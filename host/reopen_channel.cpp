#include "host/reopen_channel.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>

namespace orvane {

namespace reopen_channel {

QString socketPath(const QString& bundleIdentifier) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty())
    folder = QDir::tempPath();
  return folder + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".reopen");
}

bool askRunningCopy(const QString& path, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(timeoutMs))
    return false;
  socket.write(kRequest, static_cast<qint64>(std::strlen(kRequest)));
  if (!socket.waitForBytesWritten(timeoutMs))
    return false;
  const QByteArray expected(kAnswer);
  QByteArray answer;
  while (answer.size() < expected.size()) {
    if (!socket.waitForReadyRead(timeoutMs))
      return false;
    answer += socket.read(expected.size() - answer.size());
  }
  return answer == expected;
}

}  // namespace reopen_channel

namespace {

// Bytes read from one client at most: the request is a single short line.
constexpr qint64 kMaxRequestBytes = 64;

}  // namespace

ReopenServer::ReopenServer(QString socketPath, std::function<void()> reopen, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), reopen_(std::move(reopen)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.setMaxPendingConnections(4);
  connect(&server_, &QLocalServer::newConnection, this, &ReopenServer::onNewConnection);
}

ReopenServer::~ReopenServer() {
  server_.close();
}

bool ReopenServer::listen() {
  // Only reached after no copy answered on this path: what lies there is stale.
  QLocalServer::removeServer(socketPath_);
  return server_.listen(socketPath_);
}

void ReopenServer::onNewConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    socket->setReadBufferSize(kMaxRequestBytes);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      const QByteArray expected(reopen_channel::kRequest);
      const QByteArray received = socket->peek(kMaxRequestBytes);
      if (received.size() < expected.size() && expected.startsWith(received))
        return;  // not all of it yet
      if (received != expected) {
        socket->abort();
        return;
      }
      socket->read(expected.size());
      if (reopen_)
        reopen_();
      socket->write(reopen_channel::kAnswer);
      socket->disconnectFromServer();
    });
    deadline->start(reopen_channel::kRequestTimeoutMs);
  }
}

}  // namespace orvane

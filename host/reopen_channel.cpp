#include "host/reopen_channel.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace orvane {

namespace reopen_channel {

QString socketPath(const QString& bundleIdentifier) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty())
    folder = QDir::tempPath();
  return folder + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".reopen");
}

bool isStartupId(const QByteArray& id) {
  return !id.isEmpty() && id.size() <= kMaxStartupIdBytes &&
         std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c <= '~'; });
}

QByteArray requestFor(const QByteArray& startupId) {
  if (!isStartupId(startupId))
    return QByteArray(kRequest);
  return QByteArrayLiteral("reopen ") + startupId + '\n';
}

std::optional<QByteArray> startupIdOf(const QByteArray& line) {
  if (line == kRequest)
    return QByteArray();
  const QByteArray prefix("reopen ");
  if (!line.startsWith(prefix) || !line.endsWith('\n'))
    return std::nullopt;
  const QByteArray id = line.mid(prefix.size(), line.size() - prefix.size() - 1);
  if (!isStartupId(id))
    return std::nullopt;
  return id;
}

AskOutcome askRunningCopy(const QString& path, int timeoutMs, const QByteArray& startupId) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(timeoutMs))
    return AskOutcome::absent;
  // Connected, the request waits in the socket even while the copy does not run (stopped):
  // only the time running out tells a copy that does not answer from one that went.
  const auto failed = [&socket] {
    return socket.error() == QLocalSocket::SocketTimeoutError ? AskOutcome::silent
                                                              : AskOutcome::absent;
  };
  socket.write(requestFor(startupId));
  if (!socket.waitForBytesWritten(timeoutMs))
    return failed();
  const QByteArray expected(kAnswer);
  QByteArray answer;
  while (answer.size() < expected.size()) {
    if (!socket.waitForReadyRead(timeoutMs))
      return failed();
    answer += socket.read(expected.size() - answer.size());
  }
  return answer == expected ? AskOutcome::answered : AskOutcome::absent;
}

}  // namespace reopen_channel

namespace {

// Bytes read from one client at most: the request is a single short line.
constexpr qint64 kMaxRequestBytes = 256;

}  // namespace

ReopenServer::ReopenServer(QString socketPath,
                           std::function<void(const QByteArray& startupId)> reopen, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), reopen_(std::move(reopen)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.setMaxPendingConnections(4);
  connect(&server_, &QLocalServer::newConnection, this, &ReopenServer::onNewConnection);
}

ReopenServer::~ReopenServer() {
  server_.close();
}

bool ReopenServer::listen() {
  if (closed_)
    return false;
  // Only reached after no copy answered on this path: what lies there is stale.
  QLocalServer::removeServer(socketPath_);
  return server_.listen(socketPath_);
}

void ReopenServer::close() {
  if (std::exchange(closed_, true))
    return;
  server_.close();
  // A request already read is not acted on either: the asker sees the connection end.
  for (QLocalSocket* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly))
    socket->abort();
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
      if (closed_) {
        socket->abort();
        return;
      }
      const QByteArray received = socket->peek(kMaxRequestBytes);
      const qsizetype end = received.indexOf('\n');
      if (end < 0 && received.size() < kMaxRequestBytes)
        return;  // not all of it yet
      // Exactly one line, and a request: anything else is dropped unanswered.
      const std::optional<QByteArray> startupId =
          end + 1 == received.size() ? reopen_channel::startupIdOf(received) : std::nullopt;
      if (!startupId) {
        socket->abort();
        return;
      }
      socket->read(received.size());
      if (reopen_)
        reopen_(*startupId);
      socket->write(reopen_channel::kAnswer);
      socket->disconnectFromServer();
    });
    deadline->start(reopen_channel::kRequestTimeoutMs);
  }
}

}  // namespace orvane

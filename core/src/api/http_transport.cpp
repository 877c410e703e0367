/*
 * Starts each request as a child HttpReply and keeps finished connections for reuse. A reply asks
 * takeIdle() for a connection and may hand one over through keepIdle(); while a reply uses it,
 * idle_ holds no entry for it. An idle connection leaves through takeIdle(), or through dropIdle()
 * when the service sends or closes, or its time is up.
 */
#include "core/src/api/http_transport.h"

#include <QAbstractSocket>

#include "core/src/api/http_reply.h"

namespace orvane {

QString httpOrigin(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // With the default port filled in, an https address with ":443" and one without share a key.
  const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
  return scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':' +
         QString::number(port);
}

HttpTransport::HttpTransport(Scheduler& scheduler) : scheduler_(scheduler) {}

HttpTransport::~HttpTransport() {
  // Replies first: they let go of their connections while the transport is still whole.
  const QList<HttpReply*> replies = findChildren<HttpReply*>(Qt::FindDirectChildrenOnly);
  for (HttpReply* reply : replies)
    delete reply;
  for (const auto& entries : idle_) {
    for (const auto& entry : entries.second) {
      entry->expiry->cancel();
      if (entry->socket)
        entry->socket->abort();
    }
  }
  // Deleting the watches also discards the drops that abort() has just queued.
  idle_.clear();
}

HttpReply* HttpTransport::send(HttpRequest request) {
  auto* reply = new HttpReply(*this, std::move(request));
  reply->setParent(this);
  // This can fail before it returns; the caller still hears of it, as progressed is queued.
  reply->start();
  return reply;
}

QAbstractSocket* HttpTransport::takeIdle(const QString& origin) {
  auto it = idle_.find(origin);
  if (it == idle_.end())
    return nullptr;
  QAbstractSocket* found = nullptr;
  auto& list = it->second;
  while (!list.empty() && !found) {
    // The newest connection is tried first, and dead ones met on the way are thrown out.
    std::unique_ptr<Idle> entry = std::move(list.back());
    list.pop_back();
    entry->expiry->cancel();
    entry->watch.reset();
    QAbstractSocket* socket = entry->socket;
    // Unread bytes would be taken for the start of the next answer.
    if (socket && socket->state() == QAbstractSocket::ConnectedState &&
        socket->bytesAvailable() == 0) {
      found = socket;
    } else if (socket) {
      socket->abort();
      socket->deleteLater();
    }
  }
  if (list.empty())
    idle_.erase(it);
  return found;
}

void HttpTransport::keepIdle(const QString& origin, QAbstractSocket* socket) {
  auto entry = std::make_unique<Idle>();
  entry->socket = socket;
  entry->watch = std::make_unique<QObject>();
  socket->setParent(this);
  // Anything from the service on an unused connection is its end (or garbage): let it go.
  const auto drop = [this, origin, socket] { dropIdle(origin, socket); };
  // Queued, so that the socket is not aborted from inside its own signal.
  connect(socket, &QAbstractSocket::disconnected, entry->watch.get(), drop, Qt::QueuedConnection);
  connect(socket, &QIODevice::readyRead, entry->watch.get(), drop, Qt::QueuedConnection);
  connect(socket, &QAbstractSocket::errorOccurred, entry->watch.get(), drop, Qt::QueuedConnection);
  entry->expiry = scheduler_.after(kIdleConnectionLifetime, drop);
  idle_[origin].push_back(std::move(entry));
}

void HttpTransport::dropIdle(const QString& origin, QAbstractSocket* socket) {
  auto it = idle_.find(origin);
  if (it == idle_.end())
    return;
  auto& list = it->second;
  for (auto entry = list.begin(); entry != list.end(); ++entry) {
    if ((*entry)->socket != socket)
      continue;
    // The entry leaves the list before abort(), so a drop queued by that call finds nothing to do.
    std::unique_ptr<Idle> dropped = std::move(*entry);
    list.erase(entry);
    dropped->expiry->cancel();
    dropped->watch.release()->deleteLater();  // it may be the sender of this very call
    if (dropped->socket) {
      dropped->socket->abort();
      dropped->socket->deleteLater();
    }
    break;
  }
  if (list.empty())
    idle_.erase(it);
}

}  // namespace orvane

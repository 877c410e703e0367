#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

#include "core/src/util/async_latch.h"
#include "tests/support/service/recorded_request.h"
#include "tests/support/service/service_exchange.h"
#include "tests/support/service/web_socket_peer.h"

class QWebSocketServer;

namespace orvane::test {

class ServiceConnection;

// A scriptable stand-in for the cloud service on 127.0.0.1 (a free port, loopback only).
// Tests script answers per method and path, hold requests to answer them later (or never),
// and look at every request it received. Unscripted requests get a 404 error envelope.
// Connections are plain sockets parsed by ServiceConnection, so an upgrade (a WebSocket) can
// be handed to a QWebSocketServer from a route of its own.
class LoopbackService {
 public:
  using Handler = std::function<void(const std::shared_ptr<ServiceExchange>&)>;

  LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;
  ~LoopbackService();

  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>".
  QUrl baseUrl() const;
  QUrl url(const QString& path) const;

  // A service that is down: new connections to its port are refused until listenAgain(), which
  // listens on the same port (false when that failed). Connections already open stay.
  void stopListening() { server_.close(); }
  bool listenAgain();

  // Every request for `method` and `path` (no query) goes to `handler` once complete. A later
  // script for the same method and path replaces the earlier one.
  void route(const QByteArray& method, const QString& path, Handler handler);
  // Every such request gets this answer.
  void respond(const QByteArray& method, const QString& path, int status,
               const QByteArray& body = {}, const HeaderList& headers = {});
  void respondJson(const QByteArray& method, const QString& path, int status,
                   const QByteArray& json);
  // A redirect to `location` (status 302 unless given).
  void redirect(const QByteArray& method, const QString& path, const QString& location,
                int status = 302);
  // Such requests wait, unanswered, until the test takes them with takeHeld().
  void hold(const QByteArray& method, const QString& path);
  // As hold(), but handed over as soon as the head arrived; the body is then no longer read,
  // so the client's upload stalls where it is.
  void holdAtHead(const QByteArray& method, const QString& path);
  // The next held exchange, in arrival order.
  QCoro::Task<std::shared_ptr<ServiceExchange>> takeHeld();

  // WebSocket handshakes for `path` are accepted (any other request for it is routed as
  // usual). Each connection becomes a WebSocketPeer, handed to `onPeer` (when given) as soon as
  // the handshake is complete, before any message is read, and kept in webSocketPeers().
  using PeerHandler = std::function<void(WebSocketPeer&)>;
  void acceptWebSockets(const QString& path, PeerHandler onPeer = {});
  // Handshakes for `path` are routed as plain requests again (a refusal scripted with respond).
  void refuseWebSockets(const QString& path) { webSocketRoutes_.remove(path); }
  // The WebSocket connections so far, in order.
  const std::vector<std::unique_ptr<WebSocketPeer>>& webSocketPeers() const { return peers_; }

  // Answers keep their connection open for the next request ("Connection: close" is left out
  // and nothing is closed after an answer), as a service that keeps connections alive does.
  void keepConnectionsAlive(bool keep) { keepAlive_ = keep; }
  bool keepsConnectionsAlive() const { return keepAlive_; }

  // Whether completed requests are kept for requests() (they are unless told otherwise): a
  // benchmark that sends thousands turns it off, so their bodies do not pile up.
  void keepRequests(bool keep) { keepRequests_ = keep; }

  // Completed requests, in arrival order.
  const QList<RecordedRequest>& requests() const { return requests_; }
  // Those for `path`, in arrival order.
  QList<RecordedRequest> requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : requests_)
      if (request.path == path)
        out.append(request);
    return out;
  }
  // Connections accepted so far.
  int connectionCount() const { return connectionCount_; }

 private:
  friend class ServiceConnection;
  struct Route {
    Handler handler;
    bool atHead = false;
  };

  const Route* findRoute(const RecordedRequest& request) const;
  void dispatch(const Route* route, std::shared_ptr<ServiceExchange> exchange);
  void record(const RecordedRequest& request) {
    if (keepRequests_)
      requests_.append(request);
  }
  void hand(std::shared_ptr<ServiceExchange> exchange);
  bool acceptsWebSockets() const { return !webSocketRoutes_.isEmpty(); }
  // Whether the head is a WebSocket handshake for an accepted path.
  bool isWebSocketUpgrade(const RecordedRequest& head) const;
  // Takes over the connection: the handshake is still unread in the socket.
  void upgrade(QTcpSocket* socket, const RecordedRequest& head);
  void onWebSocketConnected();

  QTcpServer server_;
  quint16 port_ = 0;
  QHash<QString, Route> routes_;  // "<METHOD> <path>"
  QList<RecordedRequest> requests_;
  bool keepRequests_ = true;
  std::deque<std::shared_ptr<ServiceExchange>> held_;
  AsyncLatch heldArrived_;
  std::vector<std::unique_ptr<ServiceConnection>> connections_;
  int connectionCount_ = 0;
  bool keepAlive_ = false;
  QHash<QString, PeerHandler> webSocketRoutes_;  // by path
  std::unique_ptr<QWebSocketServer> webSocketServer_;
  std::deque<RecordedRequest> upgrading_;  // handshakes handed over, in order
  std::vector<std::unique_ptr<WebSocketPeer>> peers_;
};

}  // namespace orvane::test

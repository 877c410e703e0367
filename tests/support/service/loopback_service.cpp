/*
 * Accepts loopback connections and keeps the script that decides how their requests are answered.
 * Plain answers, redirects and holds all end up as handlers in one route table, which findRoute()
 * searches and dispatch() runs. Held exchanges go into a queue that takeHeld() empties, with a
 * latch to wake a waiting test. WebSocket handshakes leave this path: upgrade() passes the socket
 * to a QWebSocketServer, and the finished connection comes back as a peer.
 */
#include "tests/support/service/loopback_service.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "tests/support/service/service_connection.h"

namespace orvane::test {

namespace {

QString routeKey(const QByteArray& method, const QString& path) {
  return QString::fromLatin1(method) + u' ' + path;
}

}  // namespace

LoopbackService::LoopbackService() {
  const bool listening = server_.listen(QHostAddress::LocalHost, 0);
  EXPECT_TRUE(listening) << server_.errorString().toStdString();
  // Kept because the system picks the port, and the server no longer reports it once closed;
  // baseUrl() and listenAgain() still need it then.
  port_ = server_.serverPort();
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      ++connectionCount_;
      connections_.push_back(std::make_unique<ServiceConnection>(*this, socket));
    }
  });
}

LoopbackService::~LoopbackService() {
  server_.close();
  // Peers and connections go while the other members still exist, as the connections were given a
  // reference to this service.
  peers_.clear();
  connections_.clear();
}

bool LoopbackService::listenAgain() {
  return server_.isListening() || server_.listen(QHostAddress::LocalHost, port_);
}

QUrl LoopbackService::baseUrl() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl LoopbackService::url(const QString& path) const {
  QUrl result = baseUrl();
  // The path is taken as decoded text, so a "?" in it becomes part of the path and starts no
  // query.
  result.setPath(path);
  return result;
}

void LoopbackService::route(const QByteArray& method, const QString& path, Handler handler) {
  // Replacing an entry also clears its atHead flag, so a route() after holdAtHead() waits for
  // complete requests again.
  routes_.insert(routeKey(method, path), Route{std::move(handler), false});
}

void LoopbackService::respond(const QByteArray& method, const QString& path, int status,
                              const QByteArray& body, const HeaderList& headers) {
  route(method, path, [status, body, headers](const std::shared_ptr<ServiceExchange>& exchange) {
    exchange->respond(status, body, headers);
  });
}

void LoopbackService::respondJson(const QByteArray& method, const QString& path, int status,
                                  const QByteArray& json) {
  respond(method, path, status, json, {{"Content-Type", "application/json"}});
}

void LoopbackService::redirect(const QByteArray& method, const QString& path,
                               const QString& location, int status) {
  respond(method, path, status, {}, {{"Location", location.toUtf8()}});
}

void LoopbackService::hold(const QByteArray& method, const QString& path) {
  route(method, path, [this](const std::shared_ptr<ServiceExchange>& exchange) { hand(exchange); });
}

void LoopbackService::holdAtHead(const QByteArray& method, const QString& path) {
  hold(method, path);
  // The flag must follow hold(), which stores a new entry with atHead false.
  routes_[routeKey(method, path)].atHead = true;
}

void LoopbackService::hand(std::shared_ptr<ServiceExchange> exchange) {
  // Queued before the latch is set, so that a takeHeld() it wakes finds the exchange.
  held_.push_back(std::move(exchange));
  const AsyncLatch arrived = heldArrived_;
  arrived.set();
}

QCoro::Task<std::shared_ptr<ServiceExchange>> LoopbackService::takeHeld() {
  while (held_.empty()) {
    // Waiting needs a fresh latch, since hand() may have set the current one for an exchange that
    // was already taken. When something is queued, the loop is skipped and nothing is awaited.
    heldArrived_ = AsyncLatch();
    const AsyncLatch arrived = heldArrived_;
    co_await arrived.wait();
  }
  auto exchange = held_.front();
  held_.pop_front();
  co_return exchange;
}

void LoopbackService::acceptWebSockets(const QString& path, PeerHandler onPeer) {
  webSocketRoutes_.insert(path, std::move(onPeer));
  // One server does for all paths; later calls just add a path or replace its handler. It does not
  // listen itself but gets its sockets from upgrade().
  if (webSocketServer_)
    return;
  webSocketServer_ = std::make_unique<QWebSocketServer>(QStringLiteral("loopback"),
                                                        QWebSocketServer::NonSecureMode);
  QObject::connect(webSocketServer_.get(), &QWebSocketServer::newConnection, webSocketServer_.get(),
                   [this] { onWebSocketConnected(); });
}

bool LoopbackService::isWebSocketUpgrade(const RecordedRequest& head) const {
  return head.method == "GET" && webSocketRoutes_.contains(head.path) &&
         head.header("upgrade").value_or("").toLower() == "websocket";
}

void LoopbackService::upgrade(QTcpSocket* socket, const RecordedRequest& head) {
  record(head);
  // The head is queued before the socket is handed over, because onWebSocketConnected() needs it
  // to learn the path and to fill the peer.
  upgrading_.push_back(head);
  webSocketServer_->handleConnection(socket);
}

void LoopbackService::onWebSocketConnected() {
  while (QWebSocket* socket = webSocketServer_->nextPendingConnection()) {
    RecordedRequest head;
    // Heads and sockets are paired by order alone: the oldest queued head goes to the next
    // connection.
    if (!upgrading_.empty()) {
      head = std::move(upgrading_.front());
      upgrading_.pop_front();
    }
    // Looked up before the head is moved into the peer. The result is empty when no handler was
    // given or the path was refused in the meantime, hence the check below.
    const PeerHandler onPeer = webSocketRoutes_.value(head.path);
    // The peer is stored before its handler runs, so webSocketPeers() already includes it. Its
    // address stays the same when the vector grows.
    peers_.push_back(std::make_unique<WebSocketPeer>(socket, std::move(head)));
    if (onPeer)
      onPeer(*peers_.back());
  }
}

const LoopbackService::Route* LoopbackService::findRoute(const RecordedRequest& request) const {
  // The query plays no part: a GET for "/a?x=1" finds the route "GET /a". The pointer returned
  // refers into the table and must not be used after the routes change.
  const auto it = routes_.constFind(routeKey(request.method, request.path));
  return it == routes_.cend() ? nullptr : &it.value();
}

void LoopbackService::dispatch(const Route* route, std::shared_ptr<ServiceExchange> exchange) {
  if (!route) {
    exchange->respondJson(404,
                          R"({"error":{"code":"resource_not_found","message":"no such route"}})");
    return;
  }
  const Handler handler = route->handler;  // a handler may script new routes
  handler(exchange);
}

}  // namespace orvane::test

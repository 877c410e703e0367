/*
 * Turns the bytes of one client socket into requests for the service, or gives the socket away
 * unread when they open a WebSocket. While nothing has been fed to the parser, a read first tries
 * the handshake check. After that, bytes go through the parser, and a complete request is recorded
 * and dispatched with an exchange to answer on. A route marked `atHead` gets its exchange before
 * the body is in, and this connection then stops reading.
 */
#include "tests/support/service/service_connection.h"

#include "tests/support/service/loopback_service.h"

namespace orvane::test {

namespace {
// 65536 bytes: with this much unread, Qt takes no more from the system, and TCP flow control then
// holds the sender back.
constexpr qint64 kPausedReadBuffer = 64 * 1024;
}

ServiceConnection::ServiceConnection(LoopbackService& service, QTcpSocket* socket)
    : service_(service), socket_(socket) {
  // The lambda holds a raw `this`, so the destructor has to cut this connection while the socket
  // still lives.
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { onReadyRead(); });
}

ServiceConnection::~ServiceConnection() {
  if (socket_) {
    // Must come before abort(), whose signals would otherwise reach handlers of an object being
    // destroyed. After an upgrade `socket_` is null, and the socket is left to its new owner.
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    socket_->abort();
    socket_->deleteLater();
  }
}

bool ServiceConnection::upgradeToWebSocket() {
  // Only the first request of a connection can be a handshake; it is looked at without reading
  // it, so that the WebSocket server reads it in turn.
  HttpRequestParser head;
  head.feed(socket_->peek(socket_->bytesAvailable()));
  // True here means "do not parse yet": the peeked bytes stay in the socket, and the next
  // readyRead looks at them again from the start with a fresh parser.
  if (head.stage() == HttpRequestParser::Stage::head)
    return true;  // wait for the whole head
  if (head.stage() == HttpRequestParser::Stage::malformed ||
      !service_.isWebSocketUpgrade(head.request()))
    return false;
  QTcpSocket* socket = socket_;
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  // Cleared before the hand-over, so that neither the read loop nor the destructor touches a
  // socket that now belongs to the WebSocket side.
  socket_ = nullptr;
  service_.upgrade(socket, head.request());
  return true;
}

void ServiceConnection::onReadyRead() {
  if (!fed_ && socket_ && service_.acceptsWebSockets() && upgradeToWebSocket())
    return;
  while (socket_ && !bodyPaused_ && socket_->bytesAvailable() > 0) {
    fed_ = true;
    parser_.feed(socket_->readAll());
    if (parser_.stage() == HttpRequestParser::Stage::malformed) {
      socket_->abort();
      return;
    }
    if (parser_.stage() == HttpRequestParser::Stage::body && !headDispatched_) {
      const auto* route = service_.findRoute(parser_.request());
      if (route && route->atHead) {
        headDispatched_ = true;
        // Nothing in this class clears the flag again: the rest of the body is left for the
        // exchange's drainBody().
        bodyPaused_ = true;
        socket_->setReadBufferSize(kPausedReadBuffer);  // the client's upload stalls
        service_.dispatch(route, std::make_shared<ServiceExchange>(socket_, parser_.request()));
        return;
      }
    }
    // A loop, since one read can bring the end of one request and the whole of the next.
    while (parser_.stage() == HttpRequestParser::Stage::complete) {
      RecordedRequest request = parser_.take();
      headDispatched_ = false;
      // Recorded and routed before the exchange is built, because building it moves the request
      // away.
      service_.record(request);
      const auto* route = service_.findRoute(request);
      service_.dispatch(route, std::make_shared<ServiceExchange>(socket_, std::move(request),
                                                                 service_.keepsConnectionsAlive()));
    }
  }
}

}  // namespace orvane::test

/*
 * Keeps a record of what a client sends over one WebSocket and lets a test answer on it. Each
 * arriving message is stored first and then passed to the matching hook, if one is set. Sending
 * and closing do nothing once the socket object is gone.
 */
#include "tests/support/service/web_socket_peer.h"

namespace orvane::test {

WebSocketPeer::WebSocketPeer(QWebSocket* socket, RecordedRequest upgrade)
    : socket_(socket), upgrade_(std::move(upgrade)) {
  // Stored before the hook runs, so a hook finds the current message already in texts().
  QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString& text) {
    texts_.append(text);
    if (onText)
      onText(*this, text);
  });
  QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                   [this](const QByteArray& bytes) {
                     binary_.append(bytes);
                     binaryBytes_ += bytes.size();
                     if (onBinary)
                       onBinary(*this, bytes);
                   });
  // The code stays unset until the socket has disconnected.
  QObject::connect(socket, &QWebSocket::disconnected, socket, [this] {
    if (socket_)
      clientCloseCode_ = static_cast<int>(socket_->closeCode());
  });
}

WebSocketPeer::~WebSocketPeer() {
  if (socket_) {
    // Must precede abort(), which can emit disconnected while the handlers still hold `this`.
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    socket_->abort();
    socket_->deleteLater();
  }
}

void WebSocketPeer::sendText(const QByteArray& text) {
  // The bytes are taken as UTF-8; sendBinary() is the one that passes them unchanged.
  if (socket_)
    socket_->sendTextMessage(QString::fromUtf8(text));
}

void WebSocketPeer::sendBinary(const QByteArray& bytes) {
  if (socket_)
    socket_->sendBinaryMessage(bytes);
}

void WebSocketPeer::close(QWebSocketProtocol::CloseCode code, const QString& reason) {
  if (socket_)
    socket_->close(code, reason);
}

void WebSocketPeer::drop() {
  if (socket_)
    socket_->abort();
}

bool WebSocketPeer::isConnected() const {
  return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

}  // namespace orvane::test

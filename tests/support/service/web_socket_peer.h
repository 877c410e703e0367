#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebSocket>
#include <functional>
#include <optional>

#include "tests/support/service/recorded_request.h"

namespace orvane::test {

// The service's end of one WebSocket of the loopback service. It records what the client
// sends; the test answers through it, or installs hooks that answer each message at once.
class WebSocketPeer {
 public:
  WebSocketPeer(QWebSocket* socket, RecordedRequest upgrade);
  WebSocketPeer(const WebSocketPeer&) = delete;
  WebSocketPeer& operator=(const WebSocketPeer&) = delete;
  ~WebSocketPeer();

  // The handshake request as received (method, path, headers).
  const RecordedRequest& upgrade() const { return upgrade_; }

  // Text messages from the client, in arrival order.
  const QStringList& texts() const { return texts_; }
  // Binary messages from the client, in arrival order, and their total size.
  const QList<QByteArray>& binaryMessages() const { return binary_; }
  qint64 binaryBytes() const { return binaryBytes_; }

  void sendText(const QByteArray& text);
  void sendBinary(const QByteArray& bytes);
  // Closes with a close frame carrying `code`.
  void close(QWebSocketProtocol::CloseCode code, const QString& reason = {});
  // Resets the connection without a close frame.
  void drop();

  bool isConnected() const;
  // The close code the client sent, once it closed.
  std::optional<int> clientCloseCode() const { return clientCloseCode_; }

  // Called after each message is recorded, so a script can answer at once.
  std::function<void(WebSocketPeer&, const QString&)> onText;
  std::function<void(WebSocketPeer&, const QByteArray&)> onBinary;

 private:
  QPointer<QWebSocket> socket_;
  RecordedRequest upgrade_;
  QStringList texts_;
  QList<QByteArray> binary_;
  qint64 binaryBytes_ = 0;
  std::optional<int> clientCloseCode_;
};

}  // namespace orvane::test

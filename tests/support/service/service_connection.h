#pragma once

#include <QPointer>
#include <QTcpSocket>
#include <memory>

#include "tests/support/service/http_request_parser.h"

namespace orvane::test {

class LoopbackService;

// One client connection of the loopback service: parses its requests and hands each to the
// service's script.
class ServiceConnection {
 public:
  ServiceConnection(LoopbackService& service, QTcpSocket* socket);
  ServiceConnection(const ServiceConnection&) = delete;
  ServiceConnection& operator=(const ServiceConnection&) = delete;
  ~ServiceConnection();

 private:
  void onReadyRead();
  // Hands a WebSocket handshake, still unread, to the service; false for any other request.
  bool upgradeToWebSocket();

  LoopbackService& service_;
  QPointer<QTcpSocket> socket_;
  HttpRequestParser parser_;
  bool bodyPaused_ = false;  // a request held at its head: the rest is left unread
  bool headDispatched_ = false;
  bool fed_ = false;  // bytes have gone to the parser: the connection stays plain HTTP
};

}  // namespace orvane::test

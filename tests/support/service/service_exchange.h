#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QTcpSocket>
#include <memory>

#include "core/src/util/async_latch.h"
#include "tests/support/service/recorded_request.h"

namespace orvane::test {

// One request of the loopback service and the channel to answer it, now or whenever the test
// decides. Every answer closes the connection when it is complete ("Connection: close"),
// unless the exchange keeps it alive for the next request.
class ServiceExchange {
 public:
  ServiceExchange(QTcpSocket* socket, RecordedRequest request, bool keepAlive = false);
  ServiceExchange(const ServiceExchange&) = delete;
  ServiceExchange& operator=(const ServiceExchange&) = delete;

  // What was received; for an exchange handed over at the head, the body received so far.
  const RecordedRequest& request() const { return request_; }

  // A complete answer with a Content-Length.
  void respond(int status, const QByteArray& body = {}, const HeaderList& headers = {});
  void respondJson(int status, const QByteArray& json, const HeaderList& headers = {});

  // An answer in chunked transfer encoding, written piece by piece.
  void beginChunked(int status, const HeaderList& headers = {});
  void writeChunk(const QByteArray& bytes);
  void endChunked();

  // Bytes exactly as given (a head or body written in pieces, split wherever the test wants).
  void writeRaw(const QByteArray& bytes);
  // Closes the connection gracefully after what was written.
  void close();
  // Resets the connection at once.
  void drop();

  // For an exchange handed over at the head: reads and counts the rest of the body from now on,
  // so that the end of the upload (complete or broken off) can be seen.
  void drainBody();
  // Body bytes received: those of request() plus those drained.
  qint64 bodyBytesReceived() const { return request_.body.size() + *drained_; }

  bool isConnected() const;
  // Completes when the client has gone or the connection was closed.
  QCoro::Task<void> disconnected();

 private:
  void writeHead(int status, const HeaderList& headers, const QByteArray& framing);

  QPointer<QTcpSocket> socket_;
  RecordedRequest request_;
  AsyncLatch gone_;
  std::shared_ptr<qint64> drained_ = std::make_shared<qint64>(0);
  bool keepAlive_ = false;
};

// "HTTP/1.1 <status> <reason>".
QByteArray statusLine(int status);

}  // namespace orvane::test

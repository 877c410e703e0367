/*
 * Writes the HTTP/1.1 answer to one request straight onto its socket. Heads, bodies and chunks all
 * pass through writeRaw(), which discards them once the socket is gone or no longer connected, so
 * a script may answer late. A chunked answer needs beginChunked(), then the chunks, then
 * endChunked(). `keepAlive_` decides both whether the head says "Connection: close" and whether
 * finishing the answer closes the socket. The latch and the drained counter are held by copy in
 * the socket's handlers, which can therefore outlast the exchange.
 */
#include "tests/support/service/service_exchange.h"

namespace orvane::test {

QByteArray statusLine(int status) {
  // Stands in for codes not listed below: 418 gives "HTTP/1.1 418 Status".
  const char* reason = "Status";
  switch (status) {
    case 200:
      reason = "OK";
      break;
    case 201:
      reason = "Created";
      break;
    case 204:
      reason = "No Content";
      break;
    case 301:
      reason = "Moved Permanently";
      break;
    case 302:
      reason = "Found";
      break;
    case 307:
      reason = "Temporary Redirect";
      break;
    case 400:
      reason = "Bad Request";
      break;
    case 401:
      reason = "Unauthorized";
      break;
    case 403:
      reason = "Forbidden";
      break;
    case 404:
      reason = "Not Found";
      break;
    case 409:
      reason = "Conflict";
      break;
    case 429:
      reason = "Too Many Requests";
      break;
    case 500:
      reason = "Internal Server Error";
      break;
    case 502:
      reason = "Bad Gateway";
      break;
    case 503:
      reason = "Service Unavailable";
      break;
    default:
      break;
  }
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason;
}

ServiceExchange::ServiceExchange(QTcpSocket* socket, RecordedRequest request, bool keepAlive)
    : socket_(socket), request_(std::move(request)), keepAlive_(keepAlive) {
  if (!socket) {
    // Without a socket no signal will ever come, so the latch is set now and disconnected() does
    // not wait forever.
    gone_.set();
    return;
  }
  QObject::connect(socket, &QTcpSocket::disconnected, socket, [gone = gone_] { gone.set(); });
  // Covers a socket deleted without a disconnected signal. Both handlers hold the latch, not
  // `this`.
  QObject::connect(socket, &QObject::destroyed, [gone = gone_] { gone.set(); });
}

// `framing` is a whole header line with its own CRLF. The empty line written last ends the head,
// so headers cannot be added afterwards.
void ServiceExchange::writeHead(int status, const HeaderList& headers, const QByteArray& framing) {
  QByteArray head = statusLine(status) + "\r\n";
  for (const auto& [name, value] : headers)
    head += name + ": " + value + "\r\n";
  head += framing;
  if (!keepAlive_)
    head += "Connection: close\r\n";
  head += "\r\n";
  writeRaw(head);
}

void ServiceExchange::respond(int status, const QByteArray& body, const HeaderList& headers) {
  writeHead(status, headers, "Content-Length: " + QByteArray::number(body.size()) + "\r\n");
  writeRaw(body);
  if (!keepAlive_)
    close();
}

void ServiceExchange::respondJson(int status, const QByteArray& json, const HeaderList& headers) {
  HeaderList all = headers;
  all.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
  respond(status, json, all);
}

void ServiceExchange::beginChunked(int status, const HeaderList& headers) {
  writeHead(status, headers, "Transfer-Encoding: chunked\r\n");
}

void ServiceExchange::writeChunk(const QByteArray& bytes) {
  if (bytes.isEmpty())
    return;  // an empty chunk would end the body
  // The size line is hexadecimal and counts the data alone: 26 bytes are announced as "1a".
  writeRaw(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
}

void ServiceExchange::endChunked() {
  // The zero-size chunk marks the end of the body, which a client on a kept-alive connection could
  // not tell otherwise.
  writeRaw("0\r\n\r\n");
  if (!keepAlive_)
    close();
}

void ServiceExchange::writeRaw(const QByteArray& bytes) {
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
    socket_->write(bytes);
    // Sends now instead of at the next turn of the event loop, so pieces written one after another
    // are not simply gathered in Qt's buffer.
    socket_->flush();
  }
}

void ServiceExchange::close() {
  if (socket_)
    socket_->disconnectFromHost();
}

void ServiceExchange::drop() {
  if (socket_)
    socket_->abort();
}

void ServiceExchange::drainBody() {
  if (!socket_)
    return;
  QTcpSocket* socket = socket_;
  // Captures the socket and the shared counter, not `this`, so counting goes on even if the
  // exchange is destroyed.
  auto drain = [socket, drained = drained_] { *drained += socket->readAll().size(); };
  // Zero means no limit: it lifts the bound set when the connection was paused at the head.
  socket->setReadBufferSize(0);
  QObject::connect(socket, &QTcpSocket::readyRead, socket, drain);
  // Takes what is already buffered, for which no further readyRead need come.
  drain();
}

bool ServiceExchange::isConnected() const {
  return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<void> ServiceExchange::disconnected() {
  // The copy lives in the coroutine, so a wait does not depend on the exchange staying alive.
  const AsyncLatch gone = gone_;
  co_await gone.wait();
}

}  // namespace orvane::test

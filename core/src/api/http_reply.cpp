/*
 * Carries one request over one connection at a time and turns the bytes that come back into a
 * head, a body and an end. start() takes a kept connection or opens one, attach() wires its
 * signals, and writeRequest() with writeBody() sends. readFromConnection() feeds the parser and
 * hands over to followRedirect(), which leads back to start(), or to complete() or fail(). Those
 * two set finished_ first, so later signals change nothing. progressed is queued, so readers run
 * outside these methods and can still connect after start() has returned.
 */
#include "core/src/api/http_reply.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QIODevice>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

namespace orvane {

namespace {

constexpr qint64 kReadPortion = 64 * 1024;
// Once this much lies unread, Qt stops taking bytes from the network, so a slow reader holds back
// the sender.
constexpr qint64 kSocketReadBuffer = 64 * 1024;
constexpr qint64 kWriteAhead = 256 * 1024;  // body bytes queued on the connection at most

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A CR or LF in a value would end its line early and let the rest pass as further headers, so
// start() refuses such a header before it connects.
bool isHeaderSafe(QByteArrayView text) {
  return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

QByteArray hostHeader(const QUrl& url) {
  QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
  if (host.contains(':'))
    host = '[' + host + ']';  // an IPv6 literal
  // Only a port written in the address is sent; https without one gives the bare host.
  if (url.port() != -1)
    host += ':' + QByteArray::number(url.port());
  return host;
}

QByteArray requestTarget(const QUrl& url) {
  QByteArray target =
      url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  // An address with a query but no path encodes as "?q=1" and goes out as "/?q=1".
  if (!target.startsWith('/'))
    target.prepend('/');
  return target;
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
  return httpOrigin(a) == httpOrigin(b);
}

}  // namespace

HttpReply::HttpReply(HttpTransport& transport, HttpRequest request)
    : transport_(transport), request_(std::move(request)), redirectsLeft_(request_.maxRedirects) {}

HttpReply::~HttpReply() {
  closeConnection();
}

const HttpResponseParser::HeaderList& HttpReply::headers() const {
  static const HttpResponseParser::HeaderList kNone;
  return head_ ? head_->headers : kNone;
}

QByteArray HttpReply::readAll() {
  QByteArray bytes = std::exchange(body_, QByteArray());
  // The connection was left unread while the buffer was full: read on, outside this call.
  if (!finished_ && socket_ && socket_->bytesAvailable() > 0 && !readScheduled_) {
    // Data the socket already holds need not raise readyRead again, so without this call a reader
    // that drained a full buffer could wait forever. Until it runs, the flag keeps onReadyRead()
    // from reading and further readAll() calls from queuing another.
    readScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          readScheduled_ = false;
          readFromConnection();
        },
        Qt::QueuedConnection);
  }
  return bytes;
}

void HttpReply::abort() {
  if (finished_)
    return;
  fail(QStringLiteral("operation aborted"));
}

void HttpReply::start() {
  const QString scheme = request_.url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    fail(QStringLiteral("unsupported address scheme: ") + scheme);
    return;
  }
  if (request_.url.host().isEmpty()) {
    fail(QStringLiteral("the address has no host"));
    return;
  }
  for (const auto& [name, value] : request_.headers) {
    if (!isHeaderSafe(name) || !isHeaderSafe(value) || name.isEmpty()) {
      fail(QStringLiteral("refusing a header with a line break"));
      return;
    }
  }
  origin_ = httpOrigin(request_.url);
  if (QAbstractSocket* kept = transport_.takeIdle(origin_)) {
    // A kept connection is already open and will not signal that again, so the request is written
    // directly.
    attach(kept);
    onConnected();
    return;
  }
  const bool secure = scheme == QLatin1String("https");
  QAbstractSocket* socket = nullptr;
  if (secure) {
    // The socket belongs to the transport, not to this reply, so that it can outlive the reply as
    // an idle connection.
    auto* ssl = new QSslSocket(&transport_);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The parser reads HTTP/1.x only, so no other protocol is offered in the TLS handshake.
    configuration.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
    ssl->setSslConfiguration(configuration);
    socket = ssl;
  } else {
    socket = new QTcpSocket(&transport_);
  }
  attach(socket);
  const int port = request_.url.port(secure ? 443 : 80);
  if (auto* ssl = qobject_cast<QSslSocket*>(socket))
    ssl->connectToHostEncrypted(request_.url.host(), quint16(port));
  else
    socket->connectToHost(request_.url.host(), quint16(port));
}

void HttpReply::attach(QAbstractSocket* socket) {
  socket_ = socket;
  // The handlers below hang on this object, so deleting it in detach() cuts them all in one step.
  socketContext_ = std::make_unique<QObject>();
  QObject* context = socketContext_.get();
  socket->setReadBufferSize(kSocketReadBuffer);
  // With TLS the request waits for the end of the handshake; connected fires before that.
  if (auto* ssl = qobject_cast<QSslSocket*>(socket))
    connect(ssl, &QSslSocket::encrypted, context, [this] { onConnected(); });
  else
    connect(socket, &QAbstractSocket::connected, context, [this] { onConnected(); });
  connect(socket, &QIODevice::readyRead, context, [this] { onReadyRead(); });
  connect(socket, &QIODevice::bytesWritten, context, [this] { writeBody(); });
  connect(socket, &QAbstractSocket::disconnected, context, [this] { onDisconnected(); });
  connect(socket, &QAbstractSocket::errorOccurred, context, [this] { onSocketError(); });
}

void HttpReply::detach() {
  socketContext_.reset();
  socket_.clear();
}

void HttpReply::closeConnection() {
  QAbstractSocket* socket = socket_;
  // Detaching first keeps the disconnected signal of abort() from reaching this reply. The socket
  // is deleted later because this can run inside one of its own signals.
  detach();
  if (socket) {
    socket->abort();
    socket->deleteLater();
  }
}

void HttpReply::onConnected() {
  if (finished_ || !socket_ || requestWritten_)
    return;
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  writeRequest();
}

void HttpReply::writeRequest() {
  requestWritten_ = true;
  QByteArray head = request_.method + ' ' + requestTarget(request_.url) + " HTTP/1.1\r\n";
  head += "Host: " + hostHeader(request_.url) + "\r\n";
  for (const auto& [name, value] : request_.headers)
    head += name + ": " + value + "\r\n";
  bodySize_ = 0;
  bodyWritten_ = 0;
  if (const auto* bytes = std::get_if<QByteArray>(&request_.body))
    bodySize_ = bytes->size();
  else if (QIODevice* const* device = std::get_if<QIODevice*>(&request_.body))
    bodySize_ = (*device)->size();
  // An empty byte array still announces a length of 0; only monostate counts as no body.
  if (!std::holds_alternative<std::monostate>(request_.body) || request_.announceEmptyBody)
    head += "Content-Length: " + QByteArray::number(bodySize_) + "\r\n";
  head += "\r\n";
  // Bytes join the head in one write and count as sent at once; a device is left to writeBody().
  if (const auto* bytes = std::get_if<QByteArray>(&request_.body)) {
    head += *bytes;
    bodyWritten_ = bodySize_;
  }
  socket_->write(head);
  writeBody();
}

void HttpReply::writeBody() {
  QIODevice* const* device = std::get_if<QIODevice*>(&request_.body);
  if (!device || finished_ || !socket_ || !requestWritten_)
    return;
  // bytesWritten calls back here as the queue drains. Of a 300 KiB body, four portions of 64 KiB
  // fill the queue if nothing has left yet, and the last 44 KiB wait for a later call.
  while (bodyWritten_ < bodySize_ && socket_->bytesToWrite() < kWriteAhead) {
    QByteArray portion(qsizetype(std::min(kReadPortion, bodySize_ - bodyWritten_)), '\0');
    const qint64 n = (*device)->read(portion.data(), portion.size());
    // The length is already on the wire, so a body that stops short can only end the exchange.
    if (n <= 0) {
      fail(n < 0 ? (*device)->errorString()
                 : QStringLiteral("the body ended before its declared length"));
      return;
    }
    portion.truncate(qsizetype(n));
    socket_->write(portion);
    bodyWritten_ += n;
  }
}

void HttpReply::onReadyRead() {
  if (!readScheduled_)
    readFromConnection();
}

void HttpReply::readFromConnection() {
  bool progressed = false;
  // The limit is checked before a portion is read, so body_ can pass it by just under 64 KiB.
  // Beyond that the rest stays in the socket until readAll() makes room.
  while (!finished_ && socket_ && socket_->bytesAvailable() > 0 &&
         body_.size() < kMaxBufferedBody) {
    const bool hadHead = parser_.hasHead();
    parser_.feed(socket_->read(kReadPortion));
    if (!hadHead && parser_.hasHead()) {
      // A redirect status without a Location goes to the reader as the final answer.
      if (isRedirect(parser_.status()) && !parser_.header("location").isEmpty()) {
        followRedirect();  // a new exchange, or the failure
        return;
      }
      // Set only here, so the head of a redirect that is followed or refused stays hidden from
      // readers.
      head_ = Head{parser_.status(), parser_.headers()};
      progressed = true;
    }
    if (parser_.hasHead()) {
      const QByteArray bytes = parser_.takeBody();
      if (!bytes.isEmpty()) {
        body_.append(bytes);
        progressed = true;
      }
    }
    if (parser_.stage() == HttpResponseParser::Stage::failed) {
      fail(parser_.error());
      return;
    }
    if (parser_.stage() == HttpResponseParser::Stage::complete) {
      complete();
      return;
    }
  }
  // Once all it held was read, a connection that has ended is the end of the answer.
  if (!finished_ && socket_ && socket_->state() == QAbstractSocket::UnconnectedState &&
      socket_->bytesAvailable() == 0) {
    endOfInput();
    return;
  }
  if (progressed)
    QMetaObject::invokeMethod(this, &HttpReply::progressed, Qt::QueuedConnection);
}

void HttpReply::followRedirect() {
  // Location may be relative, so it is resolved against the current address.
  const QUrl target =
      request_.url.resolved(QUrl::fromEncoded(parser_.header("location"), QUrl::StrictMode));
  const int status = parser_.status();
  // With maxRedirects at 5, the sixth redirect fails.
  if (redirectsLeft_ <= 0) {
    fail(QStringLiteral("too many redirects"));
    return;
  }
  if (!target.isValid() ||
      (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https"))) {
    fail(QStringLiteral("redirect to an unusable address"));
    return;
  }
  const bool downgrade =
      request_.url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http");
  const bool allowed = request_.redirectPolicy == HttpRequest::RedirectPolicy::sameOrigin
                           ? isSameOrigin(request_.url, target)
                           : !downgrade;
  if (!allowed) {
    fail(QStringLiteral("redirect refused by the redirect policy"));
    return;
  }
  --redirectsLeft_;
  // 303, and 301/302 after a POST, continue as a GET without the body, as browsers do.
  if (status == 303 || ((status == 301 || status == 302) && request_.method == "POST")) {
    request_.method = "GET";
    request_.body = std::monostate();
    request_.announceEmptyBody = false;
    request_.headers.removeIf([](const auto& header) {
      return header.first.compare("content-type", Qt::CaseInsensitive) == 0;
    });
  } else if (QIODevice* const* device = std::get_if<QIODevice*>(&request_.body)) {
    // The method and body are kept on this path, so a device that was already read must start over
    // from its first byte.
    if (!(*device)->seek(0)) {
      fail(QStringLiteral("the body cannot be sent again for a redirect"));
      return;
    }
  }
  request_.url = target;
  // The old connection may still hold the redirect's body, so it is closed rather than reused. The
  // new round needs a fresh parser, and requestWritten_ must be false before start(), because a
  // kept connection is written to at once.
  closeConnection();
  parser_ = HttpResponseParser();
  requestWritten_ = false;
  start();
}

void HttpReply::onDisconnected() {
  // What the connection still holds is read first: an answer may end with the connection.
  readFromConnection();
}

// Of the unfinished answers only a body framed by the end of the connection completes here; one
// that lacks its head, promised bytes or last chunk fails with the parser's reason.
void HttpReply::endOfInput() {
  parser_.endOfInput();
  if (parser_.hasHead())
    body_.append(parser_.takeBody());
  if (parser_.stage() == HttpResponseParser::Stage::complete)
    complete();
  else
    fail(parser_.error());
}

void HttpReply::onSocketError() {
  if (finished_ || !socket_)
    return;
  // The service ending the connection is handled as the end of its input.
  if (socket_->error() == QAbstractSocket::RemoteHostClosedError)
    return;
  // Bytes already in body_ stay readable; those still in the socket are lost.
  fail(socket_->errorString());
}

void HttpReply::complete() {
  if (finished_)
    return;
  finished_ = true;
  // A connection is kept only if nothing of this exchange is left on it. If the answer came after
  // 64 KiB of a 300 KiB body, the service could take the next request for the missing part.
  const bool reusable = parser_.keepsConnection() && bodyWritten_ == bodySize_ && socket_ &&
                        socket_->state() == QAbstractSocket::ConnectedState &&
                        socket_->bytesAvailable() == 0;
  if (reusable) {
    QAbstractSocket* socket = socket_;
    // Without this, the handlers of this finished reply would still be attached while the next
    // request uses the socket.
    detach();
    transport_.keepIdle(origin_, socket);
  } else {
    closeConnection();
  }
  QMetaObject::invokeMethod(this, &HttpReply::progressed, Qt::QueuedConnection);
}

void HttpReply::fail(const QString& error) {
  if (finished_)
    return;
  finished_ = true;
  // Readers tell failure from success by error_, so it is set even when the source gave no text.
  error_ = error.isEmpty() ? QStringLiteral("the connection failed") : error;
  closeConnection();
  QMetaObject::invokeMethod(this, &HttpReply::progressed, Qt::QueuedConnection);
}

}  // namespace orvane

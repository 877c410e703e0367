#include "core/src/auth/loopback_google_browser.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/google_proof.h"
#include "core/src/auth/loopback_request_head.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/logger.h"
#include "core/src/util/state_exception.h"

namespace orvane {

namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.auth.loopback"));
  return logger;
}

ApiException cancelledFailure() {
  return ApiException::transport(QStringLiteral("Google sign-in cancelled"), true);
}

QByteArray response(QByteArrayView status, QByteArrayView body) {
  QByteArray out = QByteArray("HTTP/1.1 ") + status.toByteArray() +
                   "\r\n"
                   "Cache-Control: no-store\r\n"
                   "Referrer-Policy: no-referrer\r\n"
                   "Content-Security-Policy: default-src 'none'; frame-ancestors 'none'\r\n";
  if (!body.isEmpty())
    out += "Content-Type: text/plain; charset=utf-8\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) +
         "\r\n"
         "Connection: close\r\n\r\n";
  out += body.toByteArray();
  return out;
}

const QByteArray& acceptedResponse() {
  static const QByteArray bytes = response(
      "200 OK", QStringLiteral("Return to Orvane to finish signing in. You can close this tab.\n"
                               "请返回 Orvane 完成登录，此页面可以关闭。")
                    .toUtf8());
  return bytes;
}

const QByteArray& refusedResponse() {
  static const QByteArray bytes = response("404 Not Found", {});
  return bytes;
}

}  // namespace

// One run of authenticate: takes exactly one outcome, the first of callback, time-out, cancel
// and clean-up.
struct LoopbackGoogleBrowser::Run {
  AsyncLatch settled;
  QByteArray callbackPath;
  quint16 port = 0;
  QByteArray target;
  std::exception_ptr failure;
  TaskSlot timeout;
};

struct LoopbackGoogleBrowser::Connection {
  LoopbackRequestHeadReader reader;
  TaskSlot headTimer;
  // Order of acceptance: the lowest is the oldest.
  quint64 sequence = 0;
};

LoopbackGoogleBrowser::LoopbackGoogleBrowser(OpenUrl openUrl, AfterReturn afterReturn,
                                             Scheduler& scheduler, Millis timeout, QObject* parent)
    : QObject(parent),
      openUrl_(std::move(openUrl)),
      afterReturn_(std::move(afterReturn)),
      scheduler_(scheduler),
      timeout_(timeout) {}

LoopbackGoogleBrowser::~LoopbackGoogleBrowser() {
  closeServer();
  // The run is forgotten first: the sign-in it resumes finds nothing of this object to clean.
  if (const std::shared_ptr<Run> run = std::exchange(run_, nullptr))
    settle(run, std::make_exception_ptr(cancelledFailure()));
}

quint16 LoopbackGoogleBrowser::port() const {
  return server_ && server_->isListening() ? server_->serverPort() : 0;
}

QCoro::Task<QUrl> LoopbackGoogleBrowser::authenticate(BeginStep begin) {
  if (run_)
    throw StateException(QStringLiteral("Google authentication already running"));
  cancelled_ = false;
  const auto run = std::make_shared<Run>();
  run_ = run;
  const std::weak_ptr<Run> weakRun = run;
  run->timeout.arm(scheduler_.after(timeout_, [this, weakRun] {
    if (const auto timedOut = weakRun.lock()) {
      log().info(QStringLiteral("no Google sign-in callback in time"));
      settle(timedOut,
             std::make_exception_ptr(ApiLocalizedException(QStringLiteral("googleSignInTimeout"))));
    }
  }));
  // The object stays alive while its run is awaited (its owner holds it for the attempt); the
  // run's own state is checked after every await, as cancel() may have come in between.
  const QPointer<LoopbackGoogleBrowser> self(this);
  std::exception_ptr failure;
  QUrl callback;
  try {
    auto* server = new QTcpServer(this);
    server_ = server;
    server->setMaxPendingConnections(kMaxConnections);
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), 0))
      throw ApiException::transport(QStringLiteral("Could not open the sign-in receiver: ") +
                                    server->errorString());
    if (server->serverAddress() != QHostAddress(QHostAddress::LocalHost))
      throw StateException(QStringLiteral("The sign-in receiver is not on 127.0.0.1"));
    run->port = server->serverPort();
    run->callbackPath = kCallbackPrefix.toByteArray() + googleProof().toLatin1();
    const QUrl returnAddress(QStringLiteral("http://127.0.0.1:") + QString::number(run->port) +
                                 QString::fromLatin1(run->callbackPath),
                             QUrl::StrictMode);
    connect(server, &QTcpServer::newConnection, this, &LoopbackGoogleBrowser::acceptConnections);

    if (cancelled_ || run->settled.isSet())
      throw cancelledFailure();
    auto beginning = begin(returnAddress);
    const QUrl authorization = co_await beginning;
    if (self.isNull() || cancelled_ || run->settled.isSet())
      throw cancelledFailure();
    try {
      auto opening = openUrl_(authorization.toString(QUrl::FullyEncoded));
      co_await opening;
    } catch (const std::exception& error) {
      // The opener's failure names the address and its transaction: the log keeps it, the
      // person reads that no browser could be opened.
      log().warning(QStringLiteral("no browser opened the Google sign-in page"),
                    QString::fromUtf8(error.what()));
      throw ApiLocalizedException(QStringLiteral("failureNoBrowser"));
    }
    if (self.isNull())
      throw cancelledFailure();

    co_await run->settled.wait();
    if (self.isNull())
      throw cancelledFailure();
    if (run->failure)
      std::rethrow_exception(run->failure);
    callback = QUrl::fromEncoded(
        QByteArray("http://127.0.0.1:") + QByteArray::number(run->port) + run->target,
        QUrl::StrictMode);
    if (afterReturn_) {
      try {
        auto returning = afterReturn_();
        co_await returning;
      } catch (const std::exception& error) {
        log().warning(QStringLiteral("bringing the window back failed"),
                      QString::fromUtf8(error.what()));
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Clean-up on every exit: the run takes the cancelled failure unless it has an outcome, the
  // port closes and the object can run again.
  if (!self.isNull() && run_ == run) {
    settle(run, std::make_exception_ptr(cancelledFailure()));
    closeServer();
    run_.reset();
  }
  if (failure)
    std::rethrow_exception(failure);
  co_return callback;
}

void LoopbackGoogleBrowser::cancel() {
  cancelled_ = true;
  closeServer();
  // Last: settling resumes the waiting sign-in at once, and its end may destroy this browser.
  if (const std::shared_ptr<Run> run = run_)
    settle(run, std::make_exception_ptr(cancelledFailure()));
}

void LoopbackGoogleBrowser::settle(const std::shared_ptr<Run>& run, std::exception_ptr failure) {
  if (run->settled.isSet())
    return;
  run->failure = std::move(failure);
  run->timeout.cancel();
  run->settled.set();
}

void LoopbackGoogleBrowser::acceptConnections() {
  // Reading a connection may settle the run, whose end may destroy this browser.
  const QPointer<LoopbackGoogleBrowser> self(this);
  while (!self.isNull() && server_ && server_->hasPendingConnections()) {
    QTcpSocket* socket = server_->nextPendingConnection();
    if (socket == nullptr)
      break;
    // A full receiver makes room by closing the connection that has waited longest: idle
    // connections cannot keep the browser's callback out.
    if (std::ssize(connections_) >= kMaxConnections)
      dropOldestConnection();
    auto connection = std::make_unique<Connection>();
    connection->sequence = ++acceptedCount_;
    const QPointer<QTcpSocket> guarded(socket);
    connection->headTimer.arm(scheduler_.after(kHeadTimeout, [this, guarded] {
      if (!guarded.isNull()) {
        log().info(QStringLiteral("sign-in receiver closed a connection: no request in time"));
        QTcpSocket* socket = guarded.data();
        dropConnection(socket);
        socket->abort();
        socket->deleteLater();
      }
    }));
    connections_.emplace(socket, std::move(connection));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      dropConnection(socket);
      socket->deleteLater();
    });
    readFrom(socket);
  }
}

void LoopbackGoogleBrowser::readFrom(QTcpSocket* socket) {
  const auto found = connections_.find(socket);
  if (found == connections_.end())
    return;
  LoopbackRequestHeadReader& reader = found->second->reader;
  using Status = LoopbackRequestHeadReader::Status;
  while (reader.status() == Status::incomplete && socket->bytesAvailable() > 0)
    reader.feed(socket->read(LoopbackRequestHeadReader::kMaxHeadBytes + 1));
  switch (reader.status()) {
    case Status::incomplete:
      return;
    case Status::tooLarge:
      log().info(QStringLiteral("sign-in receiver refused a request: head too large"));
      answer(socket, false);
      return;
    case Status::malformed:
      log().info(QStringLiteral("sign-in receiver refused a request: malformed head"));
      answer(socket, false);
      return;
    case Status::complete:
      break;
  }
  const LoopbackRequestHead head = reader.head();
  const std::shared_ptr<Run> run = run_;
  if (!run || cancelled_ || run->settled.isSet()) {
    log().info(QStringLiteral("sign-in receiver refused a request: no run waiting"));
    answer(socket, false);
    return;
  }
  if (!isLoopbackCallback(head, run->callbackPath, run->port)) {
    log().info(QStringLiteral("sign-in receiver refused a request: not the callback"));
    answer(socket, false);
    return;
  }
  log().info(QStringLiteral("sign-in receiver accepted the callback"));
  answer(socket, true);
  run->target = head.target;
  // Resumes the waiting run at once, which closes the server: nothing may follow here.
  settle(run, nullptr);
}

void LoopbackGoogleBrowser::answer(QTcpSocket* socket, bool accepted) {
  // The answered connection leaves the receiver's care: it closes itself once the answer is
  // flushed (the close of the server would drop an answer not yet sent), and reads nothing
  // more.
  dropConnection(socket);
  socket->setParent(nullptr);
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->write(accepted ? acceptedResponse() : refusedResponse());
  socket->disconnectFromHost();
  // A peer that already went emits no further disconnect.
  if (socket->state() == QAbstractSocket::UnconnectedState)
    socket->deleteLater();
}

void LoopbackGoogleBrowser::dropConnection(QTcpSocket* socket) {
  const auto found = connections_.find(socket);
  if (found == connections_.end())
    return;
  // The timer's callback may be what runs this: release it after the entry is gone.
  std::unique_ptr<Connection> connection = std::move(found->second);
  connections_.erase(found);
  socket->disconnect(this);
  connection->headTimer.cancel();
}

void LoopbackGoogleBrowser::dropOldestConnection() {
  const auto oldest = std::min_element(
      connections_.begin(), connections_.end(),
      [](const auto& a, const auto& b) { return a.second->sequence < b.second->sequence; });
  if (oldest == connections_.end())
    return;
  QTcpSocket* socket = oldest->first;
  log().info(QStringLiteral("sign-in receiver closed its oldest connection to take a new one"));
  dropConnection(socket);
  socket->abort();
  socket->deleteLater();
}

void LoopbackGoogleBrowser::closeServer() {
  // Forcibly: open connections are dropped, nothing more is answered.
  std::vector<QTcpSocket*> sockets;
  for (const auto& entry : connections_)
    sockets.push_back(entry.first);
  for (QTcpSocket* socket : sockets) {
    dropConnection(socket);
    socket->abort();
    socket->deleteLater();
  }
  if (QTcpServer* server = server_.data()) {
    server_.clear();
    server->close();
    server->deleteLater();
  }
}

}  // namespace orvane

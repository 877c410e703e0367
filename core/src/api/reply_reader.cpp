#include "core/src/api/reply_reader.h"

#include "core/src/api/transport_failure.h"

namespace orvane {

namespace {

constexpr qint64 kReadBufferSize = 256 * 1024;  // back pressure for slow readers of a stream

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors of the connection, TLS, proxy or protocol, as opposed to those that Qt derives from
// an HTTP status (the answer is then read like any other).
bool isTransportError(QNetworkReply::NetworkError error) {
  const int code = int(error);
  return (code > 0 && code < 200) || error == QNetworkReply::ProtocolUnknownError ||
         error == QNetworkReply::ProtocolFailure;
}

}  // namespace

ReplyReader::ReplyReader(QNetworkReply* reply, Scheduler& scheduler,
                         std::optional<CancellationToken> cancellation, bool abortOnCancel)
    : reply_(reply),
      scheduler_(scheduler),
      cancellation_(std::move(cancellation)),
      context_(std::make_unique<QObject>()) {
  reply->setReadBufferSize(kReadBufferSize);
  // Every event of the reply wakes the current wait, which then looks at the reply's state.
  // The handlers touch only the shared state: a resumed coroutine may drop this reader.
  auto wake = [shared = shared_] {
    const AsyncLatch latch = shared->wake;
    latch.set();
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, context_.get(), wake);
  QObject::connect(reply, &QIODevice::readyRead, context_.get(), wake);
  QObject::connect(reply, &QNetworkReply::finished, context_.get(), wake);
  QObject::connect(reply, &QObject::destroyed, context_.get(), wake);
  if (cancellation_) {
    QPointer<QNetworkReply> target = reply;
    cancelSubscription_ = cancellation_->onCancelled([shared = shared_, target, abortOnCancel] {
      if (abortOnCancel && target)
        target->abort();
      const AsyncLatch latch = shared->wake;
      latch.set();
    });
  }
}

ReplyReader::~ReplyReader() {
  cancelSubscription_.reset();
  context_.reset();  // disconnects before the abort below emits anything
  if (reply_) {
    reply_->abort();
    reply_->deleteLater();
  }
}

void ReplyReader::release() {
  cancelSubscription_.reset();
  context_.reset();
  reply_.clear();
}

void ReplyReader::abandon() {
  QNetworkReply* reply = reply_;
  release();
  if (!reply)
    return;
  if (reply->isFinished()) {
    reply->deleteLater();
    return;
  }
  QObject::connect(reply, &QIODevice::readyRead, reply, [reply] { reply->readAll(); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply] { reply->deleteLater(); });
}

void ReplyReader::abort() {
  if (reply_ && !reply_->isFinished())
    reply_->abort();
}

bool ReplyReader::transportFailed() const {
  return !reply_ || (reply_->isFinished() && isTransportError(reply_->error()));
}

void ReplyReader::throwTransportFailure() const {
  throw TransportFailure(reply_ ? reply_->errorString()
                                : QStringLiteral("the connection was closed"));
}

bool ReplyReader::headReady() const {
  if (!reply_ || reply_->isFinished())
    return true;
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid())
    return false;
  // A redirect that the network layer is about to follow is not the answer.
  return !(isRedirectStatus(status.toInt()) && reply_->hasRawHeader("Location"));
}

bool ReplyReader::bodyReady() const {
  return !reply_ || reply_->bytesAvailable() > 0 || reply_->isFinished();
}

QCoro::Task<ReplyReader::WaitEnd> ReplyReader::waitUntil(bool (ReplyReader::*ready)() const,
                                                         std::chrono::milliseconds timeout) {
  auto timedOut = std::make_shared<bool>(false);
  auto timer = scheduler_.after(timeout, [shared = shared_, timedOut] {
    *timedOut = true;
    const AsyncLatch latch = shared->wake;
    latch.set();
  });
  for (;;) {
    if (cancellation_ && cancellation_->isCancelled()) {
      timer->cancel();
      co_return WaitEnd::cancelled;
    }
    if ((this->*ready)()) {
      timer->cancel();
      co_return WaitEnd::ready;
    }
    if (*timedOut)
      co_return WaitEnd::timedOut;
    shared_->wake = AsyncLatch();
    co_await shared_->wake.wait();
  }
}

QCoro::Task<void> ReplyReader::waitForHead(std::chrono::milliseconds timeout) {
  // (Awaited apart from the switch: GCC 12 mishandles co_await in a switch condition.)
  const WaitEnd end = co_await waitUntil(&ReplyReader::headReady, timeout);
  switch (end) {
    case WaitEnd::cancelled:
      throw OperationCancelledException();
    case WaitEnd::timedOut:
      throw TransportFailure(
          QStringLiteral("timed out after %1 ms waiting for the response").arg(timeout.count()));
    case WaitEnd::ready:
      break;
  }
  if (transportFailed() || !reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
    throwTransportFailure();
}

int ReplyReader::status() const {
  return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QList<QPair<QByteArray, QByteArray>> ReplyReader::headers() const {
  QList<QPair<QByteArray, QByteArray>> out;
  if (!reply_)
    return out;
  for (const auto& [name, value] : reply_->rawHeaderPairs())
    out.append({name.toLower(), value});
  return out;
}

QCoro::Task<std::optional<QByteArray>> ReplyReader::nextChunk(std::chrono::milliseconds gap) {
  const WaitEnd end = co_await waitUntil(&ReplyReader::bodyReady, gap);
  switch (end) {
    case WaitEnd::cancelled:
      throw OperationCancelledException();
    case WaitEnd::timedOut:
      throw TransportFailure(
          QStringLiteral("timed out: no response data for %1 ms").arg(gap.count()));
    case WaitEnd::ready:
      break;
  }
  if (reply_ && reply_->bytesAvailable() > 0)
    co_return reply_->readAll();
  if (transportFailed())
    throwTransportFailure();
  co_return std::nullopt;
}

}  // namespace orvane

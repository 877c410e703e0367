/*
 * Turns the signals of a network reply into awaited steps. The reply's signals, the cancellation
 * callback and the timer all do the same thing: they set the latch in the shared state. waitUntil
 * then wakes and works out from the reply's state which of them mattered. waitForHead must succeed
 * before status and headers mean anything, and nextChunk is then called until it returns none.
 * Only one wait may be pending at a time, because each one replaces the shared latch.
 */
#include "core/src/api/reply_reader.h"

#include "core/src/api/http_reply.h"
#include "core/src/api/transport_failure.h"

namespace orvane {

ReplyReader::ReplyReader(HttpReply* reply, Scheduler& scheduler,
                         std::optional<CancellationToken> cancellation, bool abortOnCancel)
    : reply_(reply),
      scheduler_(scheduler),
      cancellation_(std::move(cancellation)),
      context_(std::make_unique<QObject>()) {
  // Every event of the reply wakes the current wait, which then looks at the reply's state.
  // The handlers touch only the shared state: a resumed coroutine may drop this reader.
  auto wake = [shared = shared_] {
    // Sets a local copy, because a waiter resumed by set() may put a fresh latch into shared->wake
    // while this call is still running.
    const AsyncLatch latch = shared->wake;
    latch.set();
  };
  QObject::connect(reply, &HttpReply::progressed, context_.get(), wake);
  // Qt clears a QPointer before it emits destroyed, so the woken wait finds reply_ null, counts as
  // ready and ends in a transport failure instead of sleeping until its time-out.
  QObject::connect(reply, &QObject::destroyed, context_.get(), wake);
  if (cancellation_) {
    QPointer<HttpReply> target = reply;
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

// Releases first, so that neither a later cancellation nor the destructor can abort the transfer
// any more.
void ReplyReader::abandon() {
  HttpReply* reply = reply_;
  release();
  if (!reply)
    return;
  if (reply->isFinished()) {
    reply->deleteLater();
    return;
  }
  // The reply itself is the context object, so the connection outlives this reader and ends with
  // the reply. Reading on each signal keeps unread data from piling up.
  QObject::connect(reply, &HttpReply::progressed, reply, [reply] {
    reply->readAll();
    if (reply->isFinished())
      reply->deleteLater();
  });
}

void ReplyReader::abort() {
  if (reply_ && !reply_->isFinished())
    reply_->abort();
}

bool ReplyReader::transportFailed() const {
  return !reply_ || reply_->error().has_value();
}

void ReplyReader::throwTransportFailure() const {
  throw TransportFailure(reply_ && reply_->error() ? *reply_->error()
                                                   : QStringLiteral("the connection was closed"));
}

bool ReplyReader::headReady() const {
  return !reply_ || reply_->isFinished() || reply_->hasHead();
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
  // The order of the checks sets the priority: cancellation beats readiness, and readiness beats
  // the time-out. Data that arrives just as the timer fires is therefore still delivered.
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
    // A latch that was set stays set, so each round needs a new one. It is installed after the
    // checks and with no suspension before the wait.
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
  // Being ready can also mean that the reply vanished or finished without a head; both are
  // failures here.
  if (transportFailed() || !reply_->hasHead())
    throwTransportFailure();
}

int ReplyReader::status() const {
  return reply_ ? reply_->status() : 0;
}

QList<QPair<QByteArray, QByteArray>> ReplyReader::headers() const {
  return reply_ ? reply_->headers() : QList<QPair<QByteArray, QByteArray>>();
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
  // Buffered bytes go out before any error is looked at: if a transfer breaks after 10 received
  // bytes, this call returns them and the next one throws.
  if (reply_ && reply_->bytesAvailable() > 0)
    co_return reply_->readAll();
  if (transportFailed())
    throwTransportFailure();
  co_return std::nullopt;
}

}  // namespace orvane

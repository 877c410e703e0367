#include "speech/src/pcm_chunk_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orvane {

namespace {

// Reading a generator that has its next chunk ready resumes it from within the reader, and
// without tail calls (unoptimised builds) every chunk adds to the stack; returning to the
// event loop now and then starts the stack afresh.
constexpr int kChunksBetweenBreaks = 256;

QCoro::Task<void> returnToEventLoop() {
  AsyncLatch resumed;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [resumed] { resumed.set(); }, Qt::QueuedConnection);
  co_await resumed.wait();
}

}  // namespace

std::shared_ptr<PcmChunkQueue> PcmChunkQueue::reading(QCoro::AsyncGenerator<QByteArray> source) {
  std::shared_ptr<PcmChunkQueue> queue(new PcmChunkQueue());
  pump(queue, std::move(source));  // runs on its own until the source ends; never fails
  return queue;
}

std::shared_ptr<PcmChunkQueue> PcmChunkQueue::of(QList<QByteArray> chunks) {
  std::shared_ptr<PcmChunkQueue> queue(new PcmChunkQueue());
  for (QByteArray& chunk : chunks)
    queue->buffer_.push_back(std::move(chunk));
  queue->done_ = true;
  return queue;
}

QCoro::Task<void> PcmChunkQueue::pump(std::shared_ptr<PcmChunkQueue> queue,
                                      QCoro::AsyncGenerator<QByteArray> source) {
  try {
    int chunks = 0;
    auto it = co_await source.begin();
    while (it != source.end()) {
      if (queue->cancelled_)
        co_return;
      queue->buffer_.push_back(*it);
      queue->wake();
      if (++chunks % kChunksBetweenBreaks == 0)
        co_await returnToEventLoop();
      co_await ++it;
    }
    queue->done_ = true;
  } catch (...) {
    if (!queue->error_)
      queue->error_ = std::current_exception();
  }
  queue->wake();
}

QCoro::Task<std::optional<QByteArray>> PcmChunkQueue::next(CancellationToken token) {
  auto keepAlive = shared_from_this();
  for (;;) {
    if (!buffer_.empty()) {
      QByteArray chunk = std::move(buffer_.front());
      buffer_.pop_front();
      co_return chunk;
    }
    if (error_)
      std::rethrow_exception(std::exchange(error_, nullptr));
    if (done_ || cancelled_ || token.isCancelled())
      co_return std::nullopt;
    if (!waiter_)
      waiter_.emplace();
    AsyncLatch waiter = *waiter_;
    auto subscription = token.onCancelled([waiter] { waiter.set(); });
    co_await waiter.wait();
    if (token.isCancelled() && buffer_.empty())
      co_return std::nullopt;
  }
}

void PcmChunkQueue::cancel() {
  if (cancelled_)
    return;
  cancelled_ = true;
  buffer_.clear();
  wake();
}

void PcmChunkQueue::wake() {
  if (!waiter_)
    return;
  AsyncLatch waiter = *waiter_;
  waiter_.reset();
  waiter.set();
}

}  // namespace orvane

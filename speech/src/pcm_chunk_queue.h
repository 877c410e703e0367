#pragma once

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "core/src/util/async_latch.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

// The audio of one recognition run, between its source and the decoding loop. It starts
// reading the source as soon as it is built, so audio that arrives while an earlier run is
// still decoding is buffered, not lost.
class PcmChunkQueue : public std::enable_shared_from_this<PcmChunkQueue> {
 public:
  // Reads `source` until it ends, fails or the queue is cancelled.
  static std::shared_ptr<PcmChunkQueue> reading(QCoro::AsyncGenerator<QByteArray> source);
  // A queue that holds `chunks` and then ends.
  static std::shared_ptr<PcmChunkQueue> of(QList<QByteArray> chunks);

  // The next chunk; none at the end of the source, after cancel(), or when `token` is
  // cancelled while waiting (and nothing is buffered). A failure of the source is thrown once.
  QCoro::Task<std::optional<QByteArray>> next(CancellationToken token);

  // Stops reading: wakes a waiting next(), drops the buffer and lets go of the source as soon
  // as it yields again (a generator cannot be interrupted while it waits). Idempotent.
  void cancel();

  bool isCancelled() const { return cancelled_; }
  std::size_t bufferedChunks() const { return buffer_.size(); }

 private:
  PcmChunkQueue() = default;
  static QCoro::Task<void> pump(std::shared_ptr<PcmChunkQueue> queue,
                                QCoro::AsyncGenerator<QByteArray> source);
  void wake();

  std::deque<QByteArray> buffer_;
  std::optional<AsyncLatch> waiter_;
  std::exception_ptr error_;
  bool done_ = false;
  bool cancelled_ = false;
};

}  // namespace orvane

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/src/util/async_latch.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// The answer of one network request, read as awaited steps: the head (status and headers),
// then the body chunk by chunk. Every wait ends at the first of: what it waits for, its
// time-out (armed on the Scheduler), the cancellation of the token. Owns the reply: a reader
// that is dropped aborts the transfer unless it was abandoned.
class HttpReply;

class ReplyReader {
 public:
  // With `abortOnCancel`, cancelling the token also aborts the transfer at once (uploads);
  // otherwise the request runs on until the reader is dropped or abandoned.
  ReplyReader(HttpReply* reply, Scheduler& scheduler, std::optional<CancellationToken> cancellation,
              bool abortOnCancel = false);
  ReplyReader(const ReplyReader&) = delete;
  ReplyReader& operator=(const ReplyReader&) = delete;
  ~ReplyReader();

  // Waits for the head, which arrives once the whole request body was sent. Throws
  // OperationCancelledException when the token is cancelled first, TransportFailure after
  // `timeout` or when the request failed without an answer.
  QCoro::Task<void> waitForHead(std::chrono::milliseconds timeout);
  int status() const;
  // Response headers, names in lower case.
  QList<QPair<QByteArray, QByteArray>> headers() const;

  // The next bytes of the body, or none at its end. Throws OperationCancelledException when
  // the token is cancelled, TransportFailure when no bytes came for `gap` or the transfer
  // broke off.
  QCoro::Task<std::optional<QByteArray>> nextChunk(std::chrono::milliseconds gap);

  // Lets the request run on with nobody reading: its answer is read and dropped, its errors
  // ignored, and the reply deleted when it finishes.
  void abandon();
  // Stops the transfer at once.
  void abort();

 private:
  enum class WaitEnd { ready, timedOut, cancelled };
  struct Shared {
    AsyncLatch wake;
  };

  QCoro::Task<WaitEnd> waitUntil(bool (ReplyReader::*ready)() const,
                                 std::chrono::milliseconds timeout);
  bool headReady() const;
  bool bodyReady() const;
  bool transportFailed() const;
  [[noreturn]] void throwTransportFailure() const;
  void release();

  QPointer<HttpReply> reply_;
  Scheduler& scheduler_;
  std::optional<CancellationToken> cancellation_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::unique_ptr<QObject> context_;  // owns the connections to the reply
  CancellationToken::Subscription cancelSubscription_;
};

}  // namespace orvane

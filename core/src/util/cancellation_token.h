#pragma once

#include <QCoroTask>
#include <functional>
#include <map>
#include <memory>

#include "core/src/util/async_latch.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

struct CancellationState;

class OperationCancelledException : public OrvaneException {
 public:
  explicit OperationCancelledException(QString message = QStringLiteral("operation cancelled"))
      : OrvaneException(std::move(message)) {}
  QString toString() const override {
    return QStringLiteral("OperationCancelledException: ") + message();
  }
};

// Cooperative cancellation: work in progress asks the token after every await; nothing is
// interrupted preemptively. Copies share one state, so a token handed to a long operation
// sees the owner's cancel().
class CancellationToken {
 public:
  CancellationToken();

  // Marks the token cancelled and runs the registered callbacks once; later calls do nothing.
  void cancel() const;
  bool isCancelled() const;
  // Throws OperationCancelledException("operation cancelled") when cancelled.
  void throwIfCancelled() const;

  // Completes when the token is cancelled (at once when it already is). A coroutine awaiting
  // a token that is never cancelled stays suspended: race it against the work instead.
  AsyncLatch::Awaiter whenCancelled() const;

  // Keeps a cancellation callback registered while it lives.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription();
    void reset();

   private:
    friend class CancellationToken;
    Subscription(std::weak_ptr<CancellationState> state, int id);
    std::weak_ptr<CancellationState> state_;
    int id_ = 0;
  };

  // Calls `callback` once when the token is cancelled (at once if it already is), unless the
  // subscription was dropped before.
  [[nodiscard]] Subscription onCancelled(std::function<void()> callback) const;

 private:
  std::shared_ptr<CancellationState> state_;
};

struct CancellationState {
  bool cancelled = false;
  AsyncLatch latch;
  std::map<int, std::function<void()>> callbacks;
  int nextId = 1;
};

}  // namespace orvane

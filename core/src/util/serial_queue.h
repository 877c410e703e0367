#pragma once

#include <QCoroTask>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "core/src/util/async_latch.h"
#include "core/src/util/logger.h"

namespace orvane {

// Runs asynchronous jobs one at a time, in the order they were queued: the one writer of a
// file. A job carries the snapshot taken when its change was made; a failed job is logged
// and does not stop the jobs after it.
class SerialQueue {
 public:
  using Job = std::function<QCoro::Task<void>()>;

  // `what` names the queue in the log line of a failed job ("settings save failed").
  SerialQueue(Logger logger, QString what);
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;
  // Jobs already queued still run; the queue's state outlives this object until they finish.
  ~SerialQueue() = default;

  void enqueue(Job job);

  // Completes when every job queued before this call has finished (at once when idle).
  QCoro::Task<void> drained();

  bool isIdle() const { return state_->jobs.empty() && !state_->running; }
  // Whether a job queued so far has not yet finished (false already while the waiters of the
  // last one are resumed).
  bool hasUnfinished() const { return state_->finished < state_->queued; }

 private:
  struct Waiter {
    std::uint64_t untilJob;
    AsyncLatch latch;
  };
  struct State {
    Logger logger;
    QString what;
    std::deque<Job> jobs;
    bool running = false;
    std::uint64_t queued = 0;    // jobs ever queued
    std::uint64_t finished = 0;  // jobs ever finished
    std::deque<Waiter> waiters;
  };
  static QCoro::Task<void> run(std::shared_ptr<State> state);
  static void releaseWaiters(State& state);

  std::shared_ptr<State> state_;
};

}  // namespace orvane

/*
 * Runs queued jobs one after another in a single coroutine over shared state. enqueue starts it
 * when none is active, and each ended job, failed or not, raises a counter that releases the
 * drained() callers. Nothing here locks.
 */
#include "core/src/util/serial_queue.h"

#include <exception>

namespace orvane {

SerialQueue::SerialQueue(Logger logger, QString what)
    : state_(
          std::make_shared<State>(State{std::move(logger), std::move(what), {}, false, 0, 0, {}})) {
}

void SerialQueue::enqueue(Job job) {
  state_->jobs.push_back(std::move(job));
  ++state_->queued;
  if (!state_->running) {
    state_->running = true;
    // Runs eagerly up to the first job's first suspension; the task keeps the state alive.
    run(state_);
  }
}

QCoro::Task<void> SerialQueue::drained() {
  auto state = state_;
  if (state->finished >= state->queued)
    co_return;
  AsyncLatch latch;
  // With 5 jobs queued and 3 finished, this waits for the count to reach 5; a sixth job queued
  // later does not prolong it.
  state->waiters.push_back(Waiter{state->queued, latch});
  co_await latch.wait();
}

void SerialQueue::releaseWaiters(State& state) {
  // queued never falls, so waiters stand in ascending order and checking the front is enough.
  while (!state.waiters.empty() && state.waiters.front().untilJob <= state.finished) {
    AsyncLatch latch = state.waiters.front().latch;
    state.waiters.pop_front();
    latch.set();
  }
}

QCoro::Task<void> SerialQueue::run(std::shared_ptr<State> state) {
  while (!state->jobs.empty()) {
    // Kept in a local so that the callable's captures outlive the job's suspensions.
    Job job = std::move(state->jobs.front());
    state->jobs.pop_front();
    try {
      co_await job();
    } catch (const std::exception& error) {
      state->logger.severe(state->what, QString::fromUtf8(error.what()));
    } catch (...) {
      state->logger.severe(state->what, QStringLiteral("unknown error"));
    }
    ++state->finished;
    releaseWaiters(*state);
  }
  state->running = false;
}

}  // namespace orvane

#pragma once

#include <QCoroTask>
#include <deque>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/src/util/async_latch.h"

namespace orvane::test {

// What one faked operation does besides answering: scripted failures, and a hold that keeps
// calls pending until the test releases them.
class FakeOutcome {
 public:
  // The next call fails with `error`; queued failures are used one per call, in order.
  template <typename E>
  void failNext(E error) {
    failures_.push_back(std::make_exception_ptr(std::move(error)));
  }
  // Every call fails with `error` until clearFailures().
  template <typename E>
  void failAlways(E error) {
    always_ = std::make_exception_ptr(std::move(error));
  }
  void clearFailures() {
    failures_.clear();
    always_ = nullptr;
  }

  // Calls made from now on wait until release(); released calls resume in call order.
  void hold() {
    if (!gate_)
      gate_ = AsyncLatch();
  }
  void release() {
    if (auto gate = std::exchange(gate_, std::nullopt))
      gate->set();
  }
  bool isHeld() const { return gate_.has_value(); }

  // Calls made from now on wait each at a gate of its own, so that the test can let them go
  // on in any order: releaseCall(0) releases the first call held this way.
  void holdEach() { holdEach_ = true; }
  void releaseCall(std::size_t index) { eachGates_.at(index).set(); }
  std::size_t heldCallCount() const { return eachGates_.size(); }

  // For the fake: waits while held, then throws the scripted failure, if any.
  QCoro::Task<void> pass() {
    if (holdEach_) {
      const AsyncLatch own;
      eachGates_.push_back(own);
      co_await own.wait();
    } else if (gate_) {
      const AsyncLatch gate = *gate_;
      co_await gate.wait();
    }
    throwIfScripted();
  }
  void throwIfScripted() {
    if (!failures_.empty()) {
      auto failure = failures_.front();
      failures_.pop_front();
      std::rethrow_exception(failure);
    }
    if (always_)
      std::rethrow_exception(always_);
  }

 private:
  std::deque<std::exception_ptr> failures_;
  std::exception_ptr always_;
  std::optional<AsyncLatch> gate_;
  bool holdEach_ = false;
  std::vector<AsyncLatch> eachGates_;
};

// A faked operation's answers: queued one-shot answers first, then the standing answer, else
// what the fake computes by itself.
template <typename T>
class FakeAnswers : public FakeOutcome {
 public:
  FakeAnswers() = default;
  explicit FakeAnswers(T standing) : standing_(std::move(standing)) {}

  // The answer of every later call (after the queued ones).
  void set(T value) { standing_ = std::move(value); }
  // The answer of one call.
  void enqueue(T value) { queued_.push_back(std::move(value)); }

  // For the fake: waits while held, throws a scripted failure, else the next scripted answer,
  // else `fallback()`.
  template <typename Fallback>
  QCoro::Task<T> next(Fallback fallback) {
    co_await pass();
    if (!queued_.empty()) {
      T value = std::move(queued_.front());
      queued_.pop_front();
      co_return value;
    }
    // QCoro 0.8 moves from an lvalue given to co_return (its return_value(U&&) applies
    // std::move), so anything that must survive is returned as an explicit copy.
    if (standing_)
      co_return T(*standing_);
    co_return fallback();
  }
  QCoro::Task<T> next() {
    return next([] { return T{}; });
  }

 private:
  std::deque<T> queued_;
  std::optional<T> standing_;
};

}  // namespace orvane::test

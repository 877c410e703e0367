#pragma once

#include <coroutine>
#include <memory>
#include <vector>

namespace orvane {

// A one-shot latch that any number of coroutines can await. Copies share one state.
// `set()` resumes the waiting coroutines synchronously, in the order they started to wait;
// awaiting a latch that is already set continues at once.
class AsyncLatch {
  struct State {
    bool set = false;
    std::vector<std::coroutine_handle<>> waiters;
  };

 public:
  AsyncLatch() : state_(std::make_shared<State>()) {}

  bool isSet() const { return state_->set; }

  void set() const {
    auto state = state_;  // a resumed coroutine may drop the last other copy
    if (state->set)
      return;
    state->set = true;
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    for (auto handle : waiters)
      handle.resume();
  }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool await_ready() const noexcept { return state_->set; }
    void await_suspend(std::coroutine_handle<> handle) const { state_->waiters.push_back(handle); }
    void await_resume() const noexcept {}

   private:
    std::shared_ptr<State> state_;
  };

  // co_await latch.wait();
  Awaiter wait() const { return Awaiter(state_); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane

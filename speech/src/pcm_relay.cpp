/*
 * Queues PCM chunks and errors in a State that the relay and its reader coroutine share, so the
 * reader can go on after the relay itself is gone.
 */
#include "speech/src/pcm_relay.h"

namespace orvane {

PcmRelay::PcmRelay() : state_(std::make_shared<State>()) {}

void PcmRelay::State::wake() {
  if (!waiter)
    return;
  // Copied and cleared before it is set, so a reader that waits again makes a new latch instead of
  // finding this one already set.
  AsyncLatch latch = *waiter;
  waiter.reset();
  latch.set();
}

void PcmRelay::add(QByteArray chunk) {
  if (state_->closed)
    return;
  state_->items.push_back({std::move(chunk), nullptr});
  state_->wake();
}

void PcmRelay::addError(std::exception_ptr error) {
  if (state_->closed)
    return;
  state_->items.push_back({QByteArray(), std::move(error)});
  state_->wake();
}

void PcmRelay::close() {
  if (state_->closed)
    return;
  state_->closed = true;
  state_->wake();
}

bool PcmRelay::isClosed() const {
  return state_->closed;
}

QCoro::AsyncGenerator<QByteArray> PcmRelay::stream() {
  return read(state_);
}

QCoro::AsyncGenerator<QByteArray> PcmRelay::read(std::shared_ptr<State> state) {
  for (;;) {
    if (!state->items.empty()) {
      Item item = std::move(state->items.front());
      state->items.pop_front();
      if (item.error)
        std::rethrow_exception(item.error);
      co_yield item.chunk;
      continue;
    }
    // Looked at only once the queue is empty, so chunks added before close() are still delivered.
    if (state->closed)
      co_return;
    if (!state->waiter)
      state->waiter.emplace();
    AsyncLatch waiter = *state->waiter;
    co_await waiter.wait();
  }
}

}  // namespace orvane

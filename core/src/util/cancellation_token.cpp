/*
 * Cancels cooperatively through one state that token copies share: a flag to poll, a latch to
 * await and callbacks keyed by id. Subscriptions hold that state weakly, so they may outlive the
 * tokens.
 */
#include "core/src/util/cancellation_token.h"

namespace orvane {

CancellationToken::CancellationToken() : state_(std::make_shared<CancellationState>()) {}

void CancellationToken::cancel() const {
  // This local copy keeps the state alive even if a callback destroys the token.
  auto state = state_;
  if (state->cancelled)
    return;
  // Set before the callbacks run, so a nested cancel() returns and a nested onCancelled() calls
  // its callback directly.
  state->cancelled = true;
  // One at a time, in registration order: a callback may drop another's subscription (for
  // instance by disposing its owner), and that callback must then not run.
  while (!state->callbacks.empty()) {
    // Taken out of the map before the call, so a callback that resets its own subscription doesn't
    // destroy the function being run.
    auto node = state->callbacks.extract(state->callbacks.begin());
    node.mapped()();
  }
  state->latch.set();
}

AsyncLatch::Awaiter CancellationToken::whenCancelled() const {
  return state_->latch.wait();
}

bool CancellationToken::isCancelled() const {
  return state_->cancelled;
}

void CancellationToken::throwIfCancelled() const {
  if (state_->cancelled)
    throw OperationCancelledException();
}

CancellationToken::Subscription CancellationToken::onCancelled(
    std::function<void()> callback) const {
  if (state_->cancelled) {
    callback();
    return {};
  }
  const int id = state_->nextId++;
  state_->callbacks.emplace(id, std::move(callback));
  return Subscription(state_, id);
}

CancellationToken::Subscription::Subscription(std::weak_ptr<CancellationState> state, int id)
    : state_(std::move(state)), id_(id) {}

CancellationToken::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
  other.id_ = 0;
}

CancellationToken::Subscription& CancellationToken::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = std::move(other.state_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

CancellationToken::Subscription::~Subscription() {
  reset();
}

void CancellationToken::Subscription::reset() {
  // Ids start at 1, so 0 marks a subscription that holds nothing.
  if (auto state = state_.lock(); state && id_ != 0)
    state->callbacks.erase(id_);
  state_.reset();
  id_ = 0;
}

}  // namespace orvane

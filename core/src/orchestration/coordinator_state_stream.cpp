#include "core/src/orchestration/coordinator_state_stream.h"

namespace orvane {

void CoordinatorStateStream::add(CoordinatorStatePtr state) {
  if (closed_)
    return;
  pending_.push_back(std::move(state));
  if (delivering_)
    return;  // the delivery loop below, further up the stack, hands it out in turn
  struct Delivering {
    CoordinatorStateStream& stream;
    explicit Delivering(CoordinatorStateStream& s) : stream(s) { stream.delivering_ = true; }
    ~Delivering() { stream.delivering_ = false; }
  } delivering(*this);
  while (!pending_.empty() && !closed_) {
    const CoordinatorStatePtr next = std::move(pending_.front());
    pending_.pop_front();
    emit published(next);
  }
  pending_.clear();
}

void CoordinatorStateStream::close() {
  closed_ = true;
}

}  // namespace orvane

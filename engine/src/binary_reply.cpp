/*
 * Answers a message at most once: whoever first flips the atomic flag, send() or the destructor,
 * goes on to deliver(), which posts the reply to the main thread.
 */
#include "engine/src/binary_reply.h"

#include "engine/src/binary_reply_state.h"
#include "engine/src/main_thread.h"

namespace orvane::engine {

BinaryReply::State::~State() {
  if (!answered.exchange(true))
    deliver({});
}

void BinaryReply::State::deliver(const QByteArray& reply) {
  if (!onReply)
    return;
  // Moving onReply out relies on deliver() running once per state.
  postToMainThread([sender = sender, onReply = std::move(onReply),
                    bytes = QByteArray(reply.constData(), reply.size())] {
    if (!sender.expired())
      onReply(bytes);
  });
}

bool BinaryReply::send(const QByteArray& reply) const {
  if (state_->answered.exchange(true))
    return false;
  state_->deliver(reply);
  return true;
}

bool BinaryReply::isAnswered() const {
  return state_->answered.load();
}

}  // namespace orvane::engine

#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "engine/src/engine_export.h"

namespace orvane::engine {

// Receives the reply to a sent message, on the main thread. An empty reply means that nobody
// handles the channel (or the handler gave no answer).
using BinaryReplyHandler = std::function<void(const QByteArray& reply)>;

// The answer slot of one delivered message. Copies share the slot, so it can be handed to
// other code or threads; the first send() answers, later ones are ignored. When the last copy
// goes away unanswered, the sender gets an empty reply, so no caller waits forever.
class ORVANE_ENGINE_EXPORT BinaryReply {
 public:
  // Copies the bytes and delivers them to the sender through the main thread's event loop.
  // Callable from any thread. Returns false (and sends nothing) when already answered.
  bool send(const QByteArray& reply) const;
  bool isAnswered() const;

  struct State;
  explicit BinaryReply(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane::engine

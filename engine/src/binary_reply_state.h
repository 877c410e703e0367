#pragma once

#include <atomic>
#include <memory>

#include "engine/src/binary_reply.h"

namespace orvane::engine {

// Shared by every copy of one BinaryReply.
struct BinaryReply::State {
  State(std::weak_ptr<const void> sender, BinaryReplyHandler onReply)
      : sender(std::move(sender)), onReply(std::move(onReply)) {}
  ~State();
  void deliver(const QByteArray& reply);

  std::weak_ptr<const void> sender;  // the sending end; expired once it is destroyed
  BinaryReplyHandler onReply;
  std::atomic<bool> answered{false};
};

}  // namespace orvane::engine

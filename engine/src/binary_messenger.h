#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "engine/src/binary_reply.h"
#include "engine/src/engine_export.h"

namespace orvane::engine {

// Handles one message of a channel on the main thread. The handler answers through reply,
// at once or later, from any thread.
using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

// One end of the engine's message pipe between the application and the native side: a message
// sent on one end reaches the handler that the other end registered for the channel.
//
// Messages are copied when sent and delivered later through the main thread's event loop,
// never from inside send(), in the order they were sent; replies travel the same way. A message
// for a channel without a handler gets an empty reply. A reply whose sender end is gone is
// dropped, and so is a message whose receiving end is gone (its sender gets an empty reply).
class ORVANE_ENGINE_EXPORT BinaryMessenger {
 public:
  // Two connected ends.
  static std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> createPair();

  ~BinaryMessenger();
  BinaryMessenger(const BinaryMessenger&) = delete;
  BinaryMessenger& operator=(const BinaryMessenger&) = delete;

  // Main thread only. An empty handler removes the channel's handler. The handler is looked up
  // when a message is delivered, not when it was sent.
  void setMessageHandler(const QString& channel, BinaryMessageHandler handler);
  bool hasMessageHandler(const QString& channel) const;

  // Any thread. onReply (optional) runs on the main thread with the reply.
  void send(const QString& channel, const QByteArray& message,
            BinaryReplyHandler onReply = {}) const;

 private:
  struct Endpoint;
  BinaryMessenger();

  std::shared_ptr<Endpoint> self_;
  std::weak_ptr<Endpoint> peer_;
};

}  // namespace orvane::engine

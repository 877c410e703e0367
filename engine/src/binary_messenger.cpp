#include "engine/src/binary_messenger.h"

#include <QHash>

#include "engine/src/binary_reply_state.h"
#include "engine/src/engine_log.h"
#include "engine/src/main_thread.h"

namespace orvane::engine {

// Touched only on the main thread.
struct BinaryMessenger::Endpoint {
  QHash<QString, BinaryMessageHandler> handlers;
};

BinaryMessenger::BinaryMessenger() : self_(std::make_shared<Endpoint>()) {}

BinaryMessenger::~BinaryMessenger() = default;

std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>>
BinaryMessenger::createPair() {
  std::unique_ptr<BinaryMessenger> first(new BinaryMessenger());
  std::unique_ptr<BinaryMessenger> second(new BinaryMessenger());
  first->peer_ = second->self_;
  second->peer_ = first->self_;
  return {std::move(first), std::move(second)};
}

void BinaryMessenger::setMessageHandler(const QString& channel, BinaryMessageHandler handler) {
  if (!isMainThread())
    qCWarning(lcEngine) << "message handler of" << channel << "set off the main thread";
  if (handler)
    self_->handlers.insert(channel, std::move(handler));
  else
    self_->handlers.remove(channel);
}

bool BinaryMessenger::hasMessageHandler(const QString& channel) const {
  return self_->handlers.contains(channel);
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message,
                           BinaryReplyHandler onReply) const {
  // A deep copy: the caller may reuse its buffer, or hand in one it does not own.
  QByteArray copy(message.constData(), message.size());
  BinaryReply reply(
      std::make_shared<BinaryReply::State>(std::weak_ptr<const void>(self_), std::move(onReply)));
  postToMainThread([receiver = peer_, channel, copy = std::move(copy), reply]() {
    std::shared_ptr<Endpoint> target = receiver.lock();
    if (!target)
      return;  // the reply goes out empty when its last copy is released
    auto found = target->handlers.constFind(channel);
    if (found == target->handlers.constEnd())
      return;
    // A copy: the handler may replace or remove itself while it runs.
    const BinaryMessageHandler handler = found.value();
    handler(copy, reply);
  });
}

}  // namespace orvane::engine

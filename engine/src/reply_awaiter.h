#pragma once

#include <QByteArray>
#include <QString>
#include <coroutine>
#include <memory>

#include "engine/src/binary_messenger.h"

namespace orvane::engine {

// Sends a message when awaited and resumes the awaiting coroutine with the reply. The reply
// always arrives later through the event loop, so the resumption never happens inside send().
class ReplyAwaiter {
 public:
  ReplyAwaiter(const BinaryMessenger& messenger, QString channel, QByteArray message)
      : messenger_(messenger), channel_(std::move(channel)), message_(std::move(message)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    messenger_.send(channel_, message_, [reply = reply_, awaiting](const QByteArray& bytes) {
      *reply = bytes;
      awaiting.resume();
    });
  }
  QByteArray await_resume() { return std::move(*reply_); }

 private:
  const BinaryMessenger& messenger_;
  QString channel_;
  QByteArray message_;
  std::shared_ptr<QByteArray> reply_ = std::make_shared<QByteArray>();
};

}  // namespace orvane::engine

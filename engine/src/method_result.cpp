/*
 * Makes sure that a method call gets an answer. Copies of a result share one state, whose reply
 * accepts the first answer; if the last copy goes away before that, the state's destructor sends
 * an error itself.
 */
#include "engine/src/method_result.h"

#include "engine/src/engine_log.h"
#include "engine/src/method_codec.h"

namespace orvane::engine {

struct MethodResult::State {
  State(BinaryReply reply, QString channel, QString method)
      : reply(std::move(reply)), channel(std::move(channel)), method(std::move(method)) {}

  // Runs when the last copy is released, which may be long after the handler returned.
  ~State() {
    if (reply.isAnswered())
      return;
    qCWarning(lcEngine) << "handler of" << method << "on" << channel
                        << "dropped the call without answering";
    reply.send(encodeErrorEnvelope(
        {QString::fromLatin1(kUnansweredCode),
         QStringLiteral("the handler of %1 dropped the call without answering").arg(method),
         {}}));
  }

  void answer(const QByteArray& bytes) const {
    // A refused send means that an earlier answer already went out, so this one is only logged.
    if (!reply.send(bytes))
      qCWarning(lcEngine) << "second answer to" << method << "on" << channel << "ignored";
  }

  BinaryReply reply;
  QString channel;
  QString method;
};

MethodResult::MethodResult(BinaryReply reply, QString channel, QString method)
    : state_(std::make_shared<State>(std::move(reply), std::move(channel), std::move(method))) {}

void MethodResult::success(const EncodableValue& result) const {
  state_->answer(encodeSuccessEnvelope(result));
}

void MethodResult::error(const QString& code, const QString& message,
                         const EncodableValue& details) const {
  state_->answer(encodeErrorEnvelope({code, message, details}));
}

void MethodResult::notImplemented() const {
  // Empty bytes rather than an envelope: the invoking end reports them as a missing
  // implementation.
  state_->answer({});
}

bool MethodResult::isAnswered() const {
  return state_->reply.isAnswered();
}

}  // namespace orvane::engine

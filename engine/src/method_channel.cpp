/*
 * Turns method calls into encoded messages and back. On the handling end, bytes are decoded into a
 * call and passed on with a result object that owns the reply; on the invoking end, a coroutine
 * sends the call, waits for the reply and turns it into a value or an exception.
 */
#include "engine/src/method_channel.h"

#include "engine/src/codec_exception.h"
#include "engine/src/engine_log.h"
#include "engine/src/method_codec.h"
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"
#include "engine/src/reply_awaiter.h"

namespace orvane::engine {

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : messenger_(&messenger), name_(std::move(name)) {}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const {
  if (!handler) {
    messenger_->setMessageHandler(name_, {});
    return;
  }
  // The lambda keeps its own copy of the channel name, so it does not refer back to this object.
  messenger_->setMessageHandler(name_, [channel = name_, handler = std::move(handler)](
                                           const QByteArray& message, BinaryReply reply) {
    MethodCall call;
    try {
      call = decodeMethodCall(message);
    } catch (const CodecException& error) {
      qCWarning(lcEngine) << "malformed method call on" << channel << ":" << error.what();
      // Answered here because no MethodResult exists yet to do it.
      reply.send(encodeErrorEnvelope(
          {QString::fromLatin1(kMalformedCallCode), QString::fromUtf8(error.what()), {}}));
      return;
    }
    handler(call, MethodResult(std::move(reply), channel, call.method));
  });
}

QCoro::Task<EncodableValue> MethodChannel::invokeMethod(QString method,
                                                        EncodableValue arguments) const {
  // Copied before the first suspension: the channel may be gone when the reply arrives.
  // No temporaries inside the co_await expression: GCC 12 destroys some of them twice.
  const QString channel = name_;
  ReplyAwaiter awaiter(*messenger_, channel, encodeMethodCall(MethodCall{method, arguments}));
  const QByteArray reply = co_await awaiter;
  // Checked before decoding, since an empty reply is not an envelope and would surface as a
  // CodecException instead.
  if (reply.isEmpty())
    throw MissingImplementationException(channel, method);
  MethodEnvelope envelope = decodeEnvelope(reply);
  if (auto* error = std::get_if<MethodError>(&envelope))
    throw PlatformChannelException(std::move(*error));
  co_return std::get<EncodableValue>(std::move(envelope));
}

}  // namespace orvane::engine

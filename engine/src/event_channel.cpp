/*
 * Runs both sides of an event stream over one channel name. The application side installs a
 * message handler and sends "listen"; the native side answers by creating a fresh sink and handing
 * it to the stream handler. Events then arrive as envelopes and become signals, until a cancel, an
 * empty message or a failed listen removes the message handler.
 */
#include "engine/src/event_channel.h"

#include <QPointer>

#include "engine/src/codec_exception.h"
#include "engine/src/engine_log.h"
#include "engine/src/event_sink_state.h"
#include "engine/src/method_channel.h"
#include "engine/src/method_codec.h"

namespace orvane::engine {

namespace {
const QString kListen = QStringLiteral("listen");
const QString kCancel = QStringLiteral("cancel");
}  // namespace

// The native side's state, shared with the method handler registered on the messenger.
struct EventChannel::NativeSide {
  NativeSide(BinaryMessenger* messenger, QString name, StreamHandler handler)
      : messenger(messenger), name(std::move(name)), handler(std::move(handler)) {}

  // Returns whether a sink was active.
  bool deactivateSink() {
    // The exchange reads and clears the flag in one step. A sink that already ended its stream
    // counts as inactive, so a later "cancel" is answered with success but does not call onCancel.
    const bool wasActive = sink && sink->active.exchange(false);
    sink.reset();
    return wasActive;
  }

  void handle(const MethodCall& call, const MethodResult& result) {
    if (call.method == kListen) {
      // At most one sink is active: a repeated "listen" silences the previous one without calling
      // onCancel.
      deactivateSink();
      // Stored before onListen runs, so that a cancel arriving later finds the sink this handler
      // was given.
      sink = std::make_shared<EventSink::State>(messenger, name);
      handler.onListen(call.arguments, EventSink(sink));
      result.success();
    } else if (call.method == kCancel) {
      if (deactivateSink() && handler.onCancel)
        handler.onCancel(call.arguments);
      result.success();
    } else {
      result.notImplemented();
    }
  }

  BinaryMessenger* messenger;
  QString name;
  StreamHandler handler;
  std::shared_ptr<EventSink::State> sink;
};

EventChannel::EventChannel(BinaryMessenger& messenger, QString name, QObject* parent)
    : QObject(parent), messenger_(&messenger), name_(std::move(name)) {}

EventChannel::~EventChannel() {
  // The sink holds a raw messenger pointer, so it is deactivated first; copies kept by plug-ins
  // then drop their events.
  if (native_) {
    native_->deactivateSink();
    messenger_->setMessageHandler(name_, {});
  }
  if (listening_)
    cancel();
}

void EventChannel::setStreamHandler(StreamHandler handler) {
  if (native_)
    native_->deactivateSink();
  const MethodChannel channel(*messenger_, name_);
  // A handler without onListen means removal: the state is released and later "listen" calls find
  // no handler.
  if (!handler.onListen) {
    native_.reset();
    channel.setMethodCallHandler({});
    return;
  }
  native_ = std::make_shared<NativeSide>(messenger_, name_, std::move(handler));
  // The callback shares ownership of the state, so it does not depend on this object's lifetime.
  channel.setMethodCallHandler([side = native_](const MethodCall& call, MethodResult result) {
    side->handle(call, result);
  });
}

void EventChannel::listen(const EncodableValue& arguments) {
  if (listening_)
    return;
  listening_ = true;
  QPointer<EventChannel> self(this);
  // Installed before "listen" is sent, because the stream handler may send events from within
  // onListen. The guarded pointer turns late messages into no-ops once the channel is destroyed.
  messenger_->setMessageHandler(name_, [self](const QByteArray& message, const BinaryReply&) {
    if (self)
      self->handleEventMessage(message);
  });
  messenger_->send(name_, encodeMethodCall({kListen, arguments}), [self](const QByteArray& reply) {
    if (self)
      self->handleListenReply(reply);
  });
}

void EventChannel::cancel(const EncodableValue& arguments) {
  if (!listening_)
    return;
  stopReceiving();
  messenger_->send(name_, encodeMethodCall({kCancel, arguments}));
}

void EventChannel::stopReceiving() {
  listening_ = false;
  messenger_->setMessageHandler(name_, {});
}

void EventChannel::handleEventMessage(const QByteArray& message) {
  if (message.isEmpty()) {
    // Receiving stops before the signal, so a slot may call listen() again at once.
    stopReceiving();
    emit endOfStream();
    return;
  }
  MethodEnvelope envelope;
  try {
    envelope = decodeEnvelope(message);
  } catch (const CodecException& error) {
    // A malformed event costs only itself; the stream goes on.
    qCWarning(lcEngine) << "dropped malformed event on" << name_ << ":" << error.what();
    return;
  }
  if (auto* error = std::get_if<MethodError>(&envelope))
    emit errorReceived(*error);
  else
    emit eventReceived(std::get<EncodableValue>(envelope));
}

void EventChannel::handleListenReply(const QByteArray& reply) {
  // The listening was cancelled or has ended before its reply came, so the outcome no longer
  // matters.
  if (!listening_)
    return;
  MethodError failure;
  // An empty reply means that nobody handled the call, unlike an error envelope, which carries the
  // handler's own failure.
  if (reply.isEmpty()) {
    failure = {QString::fromLatin1(kNoStreamHandlerCode),
               QStringLiteral("nothing streams events on %1").arg(name_),
               {}};
  } else {
    try {
      MethodEnvelope envelope = decodeEnvelope(reply);
      if (std::holds_alternative<EncodableValue>(envelope))
        return;
      failure = std::get<MethodError>(std::move(envelope));
    } catch (const CodecException& error) {
      failure = {QStringLiteral("malformed_reply"), QString::fromUtf8(error.what()), {}};
    }
  }
  stopReceiving();
  emit errorReceived(failure);
}

}  // namespace orvane::engine

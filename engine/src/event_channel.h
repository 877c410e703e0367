#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "engine/src/binary_messenger.h"
#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"
#include "engine/src/method_error.h"
#include "engine/src/stream_handler.h"

namespace orvane::engine {

// A stream of events from the native side to the application over one end of the messenger.
// The native side sets a stream handler; the application calls listen() and receives the
// events through signals. Listening and cancelling are the method calls "listen" and "cancel"
// on the channel; events come back as success or error envelopes, and an empty message ends
// the stream. Events sent while nobody listens are dropped. The messenger must outlive the
// channel.
class ORVANE_ENGINE_EXPORT EventChannel : public QObject {
  Q_OBJECT

 public:
  // The error code reported when listening fails because the native side has no handler.
  static constexpr const char* kNoStreamHandlerCode = "no_stream_handler";

  EventChannel(BinaryMessenger& messenger, QString name, QObject* parent = nullptr);
  ~EventChannel() override;

  const QString& name() const { return name_; }

  // Native side. Replacing the handler deactivates the sink of the current listening.
  void setStreamHandler(StreamHandler handler);

  // Application side. Starts receiving; a failure to listen arrives as errorReceived.
  // Listening again while listening does nothing.
  void listen(const EncodableValue& arguments = {});
  // Stops receiving at once (events already on their way are dropped) and tells the native side.
  void cancel(const EncodableValue& arguments = {});
  bool isListening() const { return listening_; }

 signals:
  void eventReceived(const orvane::engine::EncodableValue& event);
  void errorReceived(const orvane::engine::MethodError& error);
  // The native side ended the stream; the channel no longer listens.
  void endOfStream();

 private:
  struct NativeSide;

  void handleEventMessage(const QByteArray& message);
  void handleListenReply(const QByteArray& reply);
  void stopReceiving();

  BinaryMessenger* messenger_;
  QString name_;
  std::shared_ptr<NativeSide> native_;
  bool listening_ = false;
};

}  // namespace orvane::engine

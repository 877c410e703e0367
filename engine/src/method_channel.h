#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

#include "engine/src/binary_messenger.h"
#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"
#include "engine/src/method_call.h"
#include "engine/src/method_result.h"

namespace orvane::engine {

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;

// Named method calls over one end of the messenger, in the standard method codec. The same
// channel name is used by both ends: the native side sets the handler, the application invokes.
// The messenger must outlive the channel.
class ORVANE_ENGINE_EXPORT MethodChannel {
 public:
  MethodChannel(BinaryMessenger& messenger, QString name);

  const QString& name() const { return name_; }

  // Handles the calls that the other end invokes; an empty handler removes it. The handler
  // runs on the main thread. A call whose bytes do not decode is answered with the error
  // kMalformedCallCode without reaching it.
  static constexpr const char* kMalformedCallCode = "malformed_call";
  void setMethodCallHandler(MethodCallHandler handler) const;

  // Invokes a method of the other end. Completes with the result value (null for an answer
  // without value); throws PlatformChannelException for an error answer,
  // MissingImplementationException when nobody implements the method, CodecException for a
  // reply that does not decode. The channel may be destroyed while the call is in flight.
  QCoro::Task<EncodableValue> invokeMethod(QString method, EncodableValue arguments = {}) const;

 private:
  BinaryMessenger* messenger_;
  QString name_;
};

}  // namespace orvane::engine

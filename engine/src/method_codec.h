#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <variant>

#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"
#include "engine/src/method_call.h"
#include "engine/src/method_error.h"

namespace orvane::engine {

// The standard method codec over the value codec:
//   call      the method name as a string value, then the arguments value
//   success   byte 0, then the result value
//   error     byte 1, then the code (string), the message (string or null), the details
// An empty reply is not an envelope: it means that nobody implements the method.

// The answer carried by an envelope: a result value or an error.
using MethodEnvelope = std::variant<EncodableValue, MethodError>;

ORVANE_ENGINE_EXPORT QByteArray encodeMethodCall(const MethodCall& call);
ORVANE_ENGINE_EXPORT MethodCall decodeMethodCall(QByteArrayView bytes);

ORVANE_ENGINE_EXPORT QByteArray encodeSuccessEnvelope(const EncodableValue& result);
ORVANE_ENGINE_EXPORT QByteArray encodeErrorEnvelope(const MethodError& error);
// Throws CodecException for anything but one well-formed envelope (an empty reply included).
ORVANE_ENGINE_EXPORT MethodEnvelope decodeEnvelope(QByteArrayView bytes);

}  // namespace orvane::engine

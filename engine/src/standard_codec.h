#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"

namespace orvane::engine {

// The standard message codec: one value in the tagged binary form of wire_format.h.
ORVANE_ENGINE_EXPORT QByteArray encodeValue(const EncodableValue& value);
// Throws CodecException unless the bytes are exactly one well-formed value.
ORVANE_ENGINE_EXPORT EncodableValue decodeValue(QByteArrayView bytes);

}  // namespace orvane::engine

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"

namespace orvane::engine {

// Appends values in the codec's wire form to a buffer.
class ORVANE_ENGINE_EXPORT ValueWriter {
 public:
  void writeValue(const EncodableValue& value);
  void writeByte(std::uint8_t byte) { buffer_.append(static_cast<char>(byte)); }
  QByteArray take() { return std::move(buffer_); }

 private:
  void writeVarint(std::uint64_t number);
  void writeText(const QString& text);

  QByteArray buffer_;
};

}  // namespace orvane::engine

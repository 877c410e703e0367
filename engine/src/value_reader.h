#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"

namespace orvane::engine {

// Reads values of the codec's wire form one after another from bytes that came from the other
// library. Anything malformed throws CodecException: an unknown type byte, a truncated value,
// invalid UTF-8, a duplicate map key, a size larger than the bytes left, nesting deeper than
// wire::kMaxNestingDepth. It never allocates more than the input can fill.
class ORVANE_ENGINE_EXPORT ValueReader {
 public:
  explicit ValueReader(QByteArrayView bytes) : bytes_(bytes) {}

  EncodableValue readValue() { return readValueAt(0); }
  std::uint8_t readByte();
  bool atEnd() const { return pos_ == bytes_.size(); }
  // Throws unless every byte was consumed.
  void expectEnd() const;

 private:
  EncodableValue readValueAt(int depth);
  std::uint64_t readVarint();
  // A count of items that each take at least minItemBytes, checked against the bytes left.
  qsizetype readCount(qsizetype minItemBytes);
  QString readText();
  qsizetype remaining() const { return bytes_.size() - pos_; }

  QByteArrayView bytes_;
  qsizetype pos_ = 0;
};

}  // namespace orvane::engine

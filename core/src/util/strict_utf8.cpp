#include "core/src/util/strict_utf8.h"

#include <QStringDecoder>

namespace orvane {

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes) {
  // Stateless: a sequence cut off at the end is an error, not kept for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    return std::nullopt;
  return text;
}

}  // namespace orvane

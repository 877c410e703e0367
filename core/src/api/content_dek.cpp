#include "core/src/api/content_dek.h"

namespace orvane {

QString ContentDek::encode() const {
  return QString::number(version) + u':' + QString::fromLatin1(key.toBase64());
}

std::optional<ContentDek> ContentDek::decode(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  if (colon < 1 || colon == text.size() - 1)
    return std::nullopt;
  bool isNumber = false;
  const qint64 version = text.left(colon).toLongLong(&isNumber);
  if (!isNumber)
    return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(text.mid(colon + 1).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kKeyBytes)
    return std::nullopt;
  return ContentDek{version, decoded.decoded};
}

}  // namespace orvane

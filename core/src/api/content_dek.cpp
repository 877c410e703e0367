/*
 * Turns the content encryption key from the service's answer or from its one-line text form into a
 * version and raw bytes, and back into that text. Bad data throws in fromResponse but gives no
 * value in decode. Both rely on keyBytes, so a key from either has exactly 32 bytes.
 */
#include "core/src/api/content_dek.h"

#include "core/src/api/api_exception.h"

namespace orvane {

namespace {

std::optional<QByteArray> keyBytes(const QString& base64) {
  // Without the abort flag Qt skips illegal characters, and damaged text could still decode.
  const auto decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != ContentDek::kKeyBytes)
    return std::nullopt;
  return decoded.decoded;
}

}  // namespace

ContentDek ContentDek::fromResponse(const ContentEncryptionKeyResponse& response) {
  if (response.algorithm != u"aes-256-gcm-chunked-v1")
    throw ApiException::decoding(QStringLiteral("未知的内容加密算法 ") + response.algorithm);
  const auto key = keyBytes(response.key);
  if (!key)
    throw ApiException::decoding(QStringLiteral("DEK 长度非法"));
  return {response.dekVersion, *key};
}

QString ContentDek::encode() const {
  return QString::number(version) + u':' + QString::fromLatin1(key.toBase64());
}

std::optional<ContentDek> ContentDek::decode(const std::optional<QString>& text) {
  if (!text)
    return std::nullopt;
  const qsizetype colon = text->indexOf(u':');
  // Refuses a missing colon (-1), an empty version (0) and an empty key: "7:" has size 2 and its
  // colon at 1.
  if (colon < 1 || colon == text->size() - 1)
    return std::nullopt;
  bool ok = false;
  const qint64 version = text->left(colon).toLongLong(&ok);
  if (!ok)
    return std::nullopt;
  const auto key = keyBytes(text->mid(colon + 1));
  if (!key)
    return std::nullopt;
  return ContentDek{version, *key};
}

}  // namespace orvane

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/src/api/content_encryption_key_response.h"

namespace orvane {

// The content encryption key: its version and 32 key bytes.
struct ContentDek {
  static constexpr qsizetype kKeyBytes = 32;

  qint64 version = 0;
  QByteArray key;

  // The algorithm must be exactly "aes-256-gcm-chunked-v1" and the key Base64 of 32 bytes;
  // otherwise an ApiException of kind decoding.
  static ContentDek fromResponse(const ContentEncryptionKeyResponse& response);
  // "<version>:<key in standard Base64>", the form kept in the keychain.
  QString encode() const;
  // The key of an encoded text; nothing for absent or unreadable text. Never fails.
  static std::optional<ContentDek> decode(const std::optional<QString>& text);

  bool operator==(const ContentDek&) const = default;
};

}  // namespace orvane

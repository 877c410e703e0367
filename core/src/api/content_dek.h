#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvane {

// The content encryption key of the user's account: its version and 32 key bytes. The key is a
// secret: never log it, and store it only in the keychain.
struct ContentDek {
  static constexpr qsizetype kKeyBytes = 32;

  qint64 version = 0;
  QByteArray key;

  // The stored form: the version in decimal, ":" and the key in standard Base64 with padding.
  QString encode() const;
  // The stored form read back; nothing unless the first ":" has text on both sides, the version
  // reads as an integer and the key decodes as Base64 to exactly 32 bytes.
  static std::optional<ContentDek> decode(const QString& text);

  bool operator==(const ContentDek&) const = default;
};

}  // namespace orvane

#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// The plaintext block size of the "aes-256-gcm-chunked-v1" format.
inline constexpr qint64 kContentCryptoBlockSize = 65536;

// What one encrypted object is bound to: every block's associated data carries the content
// item, the kind of content and the key version.
struct ContentStreamParams {
  QString contentItemId;
  QString kind;  // "asr_raw", "polished", "user_edited" or "audio"
  qint64 dekVersion = 0;
  qint64 blockSize = kContentCryptoBlockSize;

  // The block size is fixed by the format, so it takes no part in equality.
  bool operator==(const ContentStreamParams& other) const {
    return contentItemId == other.contentItemId && kind == other.kind &&
           dekVersion == other.dekVersion;
  }

  // "ContentStreamParams(contentItemId: <id>, kind: <kind>, dekVersion: <v>, blockSize: <n>)".
  QString toString() const;
};

}  // namespace orvane

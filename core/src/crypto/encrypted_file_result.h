#pragma once

#include <QString>
#include <QtGlobal>

#include "core/src/crypto/content_stream_params.h"

namespace orvane {

// What encrypting a file produced.
struct EncryptedFileResult {
  QString path;
  qint64 plaintextBytes = 0;
  qint64 ciphertextBytes = 0;
  qint64 blockCount = 0;
  qint64 blockSize = kContentCryptoBlockSize;

  bool operator==(const EncryptedFileResult&) const = default;

  // "EncryptedFileResult(path: …, plaintextBytes: …, ciphertextBytes: …, blockCount: …,
  // blockSize: …)".
  QString toString() const;
};

}  // namespace orvane

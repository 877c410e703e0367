/*
 * Renders the outcome of a file encryption as one line of text, with the path inserted as it
 * stands and the numbers in decimal.
 */
#include "core/src/crypto/encrypted_file_result.h"

namespace orvane {

QString EncryptedFileResult::toString() const {
  return QStringLiteral("EncryptedFileResult(path: ") + path +
         QStringLiteral(", plaintextBytes: ") + QString::number(plaintextBytes) +
         QStringLiteral(", ciphertextBytes: ") + QString::number(ciphertextBytes) +
         QStringLiteral(", blockCount: ") + QString::number(blockCount) +
         QStringLiteral(", blockSize: ") + QString::number(blockSize) + u')';
}

}  // namespace orvane

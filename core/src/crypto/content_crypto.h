#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <atomic>
#include <memory>

#include "core/src/crypto/content_stream_params.h"
#include "core/src/crypto/encrypted_file_result.h"
#include "core/src/crypto/nonce_source.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

// Encrypts uploaded content into "aes-256-gcm-chunked-v1" objects (content_crypto_format.h):
// texts in memory, recordings from file to file in constant memory. Each owner builds its own.
class ContentCrypto {
 public:
  explicit ContentCrypto(
      std::shared_ptr<NonceSource> nonces = std::make_shared<SecureRandomNonceSource>());

  // The whole object. A key that is not 32 bytes throws ContentCryptoException invalidKeySize.
  QByteArray encryptBytes(const QByteArray& plaintext, const QByteArray& key,
                          const ContentStreamParams& params) const;

  // Encrypts `srcPath` into `dstPath` on a worker thread and answers what was written. The
  // object goes to a temporary file beside the destination that replaces it at the end, so the
  // destination is never half-written; on any failure, a cancel included
  // (OperationCancelledException), the temporary file is removed.
  QCoro::Task<EncryptedFileResult> encryptFile(QString srcPath, QString dstPath,
                                               CancellationToken token, QByteArray key,
                                               ContentStreamParams params) const;

  // The blocking work of encryptFile, for any thread: `cancelled` is polled before each block.
  EncryptedFileResult encryptFileBlocking(const QString& srcPath, const QString& dstPath,
                                          const std::atomic<bool>& cancelled, const QByteArray& key,
                                          const ContentStreamParams& params) const;

 private:
  std::shared_ptr<NonceSource> nonces_;
};

}  // namespace orvane

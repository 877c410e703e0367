/*
 * Draws 12 random bytes per call; the array starts uninitialized, so a failed draw throws instead
 * of returning its contents.
 */
#include "core/src/crypto/nonce_source.h"

#include <openssl/rand.h>

#include "core/src/util/state_exception.h"

namespace orvane {

QByteArray SecureRandomNonceSource::nonceFor() {
  QByteArray nonce(12, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) !=
      1)
    throw StateException(QStringLiteral("secure random generator failed"));
  return nonce;
}

}  // namespace orvane

#pragma once

#include <QByteArray>

namespace orvane {

// Gives a fresh 12-byte nonce for every sealed block. May be called from a worker thread.
class NonceSource {
 public:
  virtual ~NonceSource() = default;
  virtual QByteArray nonceFor() = 0;
};

// Nonces from the platform's cryptographically secure random generator (OpenSSL's RAND_bytes).
class SecureRandomNonceSource : public NonceSource {
 public:
  QByteArray nonceFor() override;
};

}  // namespace orvane

#pragma once

#include <QByteArray>
#include <memory>

#include "core/src/crypto/content_stream_params.h"

struct evp_cipher_ctx_st;

namespace orvane {

class NonceSource;

// Seals the blocks of one content object with AES-256-GCM under one key. The key schedule is
// set up once; each block only sets its nonce. Not shared between threads.
class GcmBlockSealer {
 public:
  // `key` must be 32 bytes (checked by the caller).
  GcmBlockSealer(NonceSource& nonces, const QByteArray& key, const ContentStreamParams& params);
  ~GcmBlockSealer();
  GcmBlockSealer(const GcmBlockSealer&) = delete;
  GcmBlockSealer& operator=(const GcmBlockSealer&) = delete;

  // Writes nonce || ciphertext || tag of `length` plaintext bytes at `out`, which must hold
  // length + 28 bytes, and returns that length. `in` and `out` must not overlap.
  qint64 seal(const char* in, qint64 length, qint64 blockIndex, bool isLastBlock, char* out);

 private:
  struct CipherContextDeleter {
    void operator()(evp_cipher_ctx_st* context) const;
  };

  NonceSource& nonces_;
  const ContentStreamParams& params_;
  std::unique_ptr<evp_cipher_ctx_st, CipherContextDeleter> context_;
};

}  // namespace orvane

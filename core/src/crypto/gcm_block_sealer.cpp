/*
 * Encrypts one plaintext block per call through OpenSSL's EVP interface. The constructor fixes
 * cipher, nonce length and key in one context, and each seal call restarts that context with a
 * nonce from the source. The block index and last-block flag enter as associated data, so a reader
 * that rebuilds them differently fails the tag check. A failing OpenSSL step or a nonce of the
 * wrong size throws StateException.
 */
#include "core/src/crypto/gcm_block_sealer.h"

#include <openssl/evp.h>

#include <cstring>

#include "core/src/crypto/content_crypto_format.h"
#include "core/src/crypto/nonce_source.h"
#include "core/src/util/state_exception.h"

namespace orvane {

namespace {

const unsigned char* bytes(const char* data) {
  return reinterpret_cast<const unsigned char*>(data);
}

unsigned char* bytes(char* data) {
  return reinterpret_cast<unsigned char*>(data);
}

// EVP calls report success as exactly 1, so zero and negative results both throw.
void check(int result, const char* step) {
  if (result != 1)
    throw StateException(QStringLiteral("AES-256-GCM ") + QLatin1String(step) +
                         QStringLiteral(" failed"));
}

}  // namespace

void GcmBlockSealer::CipherContextDeleter::operator()(evp_cipher_ctx_st* context) const {
  EVP_CIPHER_CTX_free(context);
}

// Keeps references to the nonce source and the parameters, so both must outlive the sealer; the
// key is needed only during construction.
GcmBlockSealer::GcmBlockSealer(NonceSource& nonces, const QByteArray& key,
                               const ContentStreamParams& params)
    : nonces_(nonces), params_(params), context_(EVP_CIPHER_CTX_new()) {
  if (!context_)
    throw StateException(QStringLiteral("AES-256-GCM context allocation failed"));
  EVP_CIPHER_CTX* context = context_.get();
  check(EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "init");
  check(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN,
                            static_cast<int>(kContentCryptoNonceLength), nullptr),
        "nonce length");
  check(EVP_EncryptInit_ex(context, nullptr, nullptr, bytes(key.constData()), nullptr), "key");
}

GcmBlockSealer::~GcmBlockSealer() = default;

qint64 GcmBlockSealer::seal(const char* in, qint64 length, qint64 blockIndex, bool isLastBlock,
                            char* out) {
  const QByteArray nonce = nonces_.nonceFor();
  // A shorter nonce would make the copy and OpenSSL below read past its end.
  if (nonce.size() != kContentCryptoNonceLength)
    throw StateException(QStringLiteral("nonce source returned ") + QString::number(nonce.size()) +
                         QStringLiteral(" bytes, expected ") +
                         QString::number(kContentCryptoNonceLength));
  const QByteArray aad = buildContentCryptoChunkAad(params_, blockIndex, isLastBlock);

  EVP_CIPHER_CTX* context = context_.get();
  std::memcpy(out, nonce.constData(), kContentCryptoNonceLength);
  char* cipherOut = out + kContentCryptoNonceLength;
  int written = 0;
  // The null cipher and key keep those set by the constructor; only the nonce changes.
  check(EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, bytes(nonce.constData())), "nonce");
  // A null output pointer marks the input as associated data, which has to go in before the
  // plaintext.
  check(EVP_EncryptUpdate(context, nullptr, &written, bytes(aad.constData()),
                          static_cast<int>(aad.size())),
        "associated data");
  qint64 cipherLength = 0;
  if (length > 0) {
    check(
        EVP_EncryptUpdate(context, bytes(cipherOut), &written, bytes(in), static_cast<int>(length)),
        "update");
    cipherLength = written;
  }
  // Final adds no ciphertext in GCM but completes the tag, so it must precede the tag request.
  check(EVP_EncryptFinal_ex(context, bytes(cipherOut + cipherLength), &written), "final");
  cipherLength += written;
  if (cipherLength != length)
    throw StateException(QStringLiteral("unexpected GCM ciphertext length ") +
                         QString::number(cipherLength));
  // For 100 plaintext bytes the ciphertext fills out[12] to out[111], the tag out[112] to
  // out[127], and 128 is returned.
  char* tag = cipherOut + cipherLength;
  check(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG,
                            static_cast<int>(kContentCryptoTagLength), tag),
        "tag");
  return kContentCryptoNonceLength + cipherLength + kContentCryptoTagLength;
}

}  // namespace orvane

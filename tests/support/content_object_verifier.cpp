/*
 * Decrypts a chunked AES-256-GCM object held in memory and returns its plaintext, or throws at the
 * first check that fails. decryptContentObject checks the key length and the header, then walks
 * the blocks by offset and hands each to openBlock with additional data built from the stream
 * parameters, the block's index and whether it is the last. Plaintext is collected only from
 * blocks that authenticated, and nothing is returned unless the last block did too.
 */
#include "tests/support/content_object_verifier.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>

#include "core/src/crypto/content_crypto_exception.h"
#include "core/src/crypto/content_crypto_format.h"

namespace orvane::test {

namespace {

// Most significant byte first: 00 00 01 02 gives 258. The caller must have checked that `offset +
// length` lies within `bytes`; more than 8 bytes would shift the first ones out.
quint64 readBigEndian(const QByteArray& bytes, qint64 offset, int length) {
  quint64 value = 0;
  for (int i = 0; i < length; ++i)
    value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
  return value;
}

const unsigned char* raw(const char* data) {
  return reinterpret_cast<const unsigned char*>(data);
}

// One block's plaintext, or none when it does not authenticate.
std::optional<QByteArray> openBlock(const QByteArray& key, const char* block, qint64 length,
                                    const QByteArray& aad) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  // A block is nonce, ciphertext, tag. The caller guarantees that `length` covers the overhead, so
  // this is zero at the least, which means an empty plaintext.
  const qint64 cipherLength = length - kContentCryptoBlockOverhead;
  QByteArray plain(cipherLength, Qt::Uninitialized);
  int written = 0;
  // The order matters to OpenSSL: the cipher first, then the nonce length, then key and nonce, and
  // the additional data (null output) before any ciphertext.
  bool ok =
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN,
                          static_cast<int>(kContentCryptoNonceLength), nullptr) == 1 &&
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, raw(key.constData()), raw(block)) == 1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &written, raw(aad.constData()),
                        static_cast<int>(aad.size())) == 1;
  if (ok && cipherLength > 0)
    ok = EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                           raw(block + kContentCryptoNonceLength),
                           static_cast<int>(cipherLength)) == 1;
  QByteArray tag(block + kContentCryptoNonceLength + cipherLength, kContentCryptoTagLength);
  ok = ok && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG,
                                 static_cast<int>(kContentCryptoTagLength), tag.data()) == 1;
  unsigned char finalBlock[16];
  // The tag is compared here. Until this succeeds, the bytes in `plain` are unauthenticated and
  // must not leave the function.
  ok = ok && EVP_DecryptFinal_ex(context.get(), finalBlock, &written) == 1;
  if (!ok)
    return std::nullopt;
  return plain;
}

}  // namespace

QByteArray decryptContentObject(const QByteArray& object, const QByteArray& key,
                                const ContentStreamParams& params) {
  if (key.size() != kContentCryptoKeyLength)
    throw ContentCryptoException::invalidKeySize(key.size());
  // Must come before the fixed header offsets below are read.
  if (object.size() < kContentCryptoHeaderLength)
    throw ContentCryptoException::headerTooShort();
  if (!object.startsWith(QByteArray(kContentCryptoMagic, 5)))
    throw ContentCryptoException::magicMismatch();
  if (static_cast<quint8>(object[5]) != kContentCryptoFormatVersion)
    throw ContentCryptoException::unknownVersion(static_cast<quint8>(object[5]));
  if (object[14] != 0 || object[15] != 0)
    throw ContentCryptoException::reservedBitsSet();
  const auto blockSize = static_cast<qint64>(readBigEndian(object, 10, 4));
  if (blockSize != kContentCryptoBlockSize)
    throw ContentCryptoException::invalidBlockSize(blockSize);
  // Compared before any decryption, so an object made under another key version is reported as
  // such and not as a block that fails to authenticate.
  const auto version = static_cast<qint64>(readBigEndian(object, 6, 4));
  if (version != params.dekVersion)
    throw ContentCryptoException::dekVersionMismatch(params.dekVersion, version);

  QByteArray plaintext;
  qint64 offset = kContentCryptoHeaderLength;
  // Ends only by return or throw. An object with a header and no block is truncated: even empty
  // content needs one block.
  for (qint64 index = 0;; ++index) {
    const qint64 remaining = object.size() - offset;
    if (remaining < kContentCryptoBlockOverhead)
      throw ContentCryptoException::truncated();
    // A full block is followed by more data unless it is the last; a shorter one must be last.
    const qint64 length =
        std::min(remaining, kContentCryptoBlockSize + kContentCryptoBlockOverhead);
    // Data that ends exactly on a full block makes that block the last; no empty block follows it.
    const bool isLast = length == remaining;
    const QByteArray aad = buildContentCryptoChunkAad(params, index, isLast);
    const auto plain = openBlock(key, object.constData() + offset, length, aad);
    if (!plain) {
      // A block that fails as the last one may be a middle block of a cut-off object.
      if (isLast && length == kContentCryptoBlockSize + kContentCryptoBlockOverhead &&
          openBlock(key, object.constData() + offset, length,
                    buildContentCryptoChunkAad(params, index, false)))
        throw ContentCryptoException::truncated();
      throw ContentCryptoException::blockAuthenticationFailed(index);
    }
    plaintext.append(*plain);
    offset += length;
    if (isLast)
      return plaintext;
  }
}

}  // namespace orvane::test

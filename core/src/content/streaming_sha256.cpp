/*
 * Wraps one OpenSSL digest context: the constructor sets it up, add() feeds it any number of times
 * and finish() closes it once.
 */
#include "core/src/content/streaming_sha256.h"

#include <openssl/evp.h>

#include "core/src/util/state_exception.h"

namespace orvane {

namespace {

const QString kFinished = QStringLiteral("StreamingSha256 already finished");

}  // namespace

// Defined here because the header only forward-declares the OpenSSL type.
void StreamingSha256::ContextDeleter::operator()(evp_md_ctx_st* context) const {
  EVP_MD_CTX_free(context);
}

StreamingSha256::StreamingSha256() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
    throw StateException(QStringLiteral("SHA-256 could not be set up"));
}

StreamingSha256::~StreamingSha256() = default;

void StreamingSha256::add(QByteArrayView bytes) {
  if (finished_)
    throw StateException(kFinished);
  // An empty view may carry a null pointer, so it never reaches OpenSSL.
  if (!bytes.isEmpty() &&
      EVP_DigestUpdate(context_.get(), bytes.data(), static_cast<size_t>(bytes.size())) != 1)
    throw StateException(QStringLiteral("SHA-256 update failed"));
}

QString StreamingSha256::finish() {
  if (finished_)
    throw StateException(kFinished);
  // Set before finalising, so a finish() that fails also leaves the object closed.
  finished_ = true;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1 || length == 0)
    throw StateException(QStringLiteral("SHA-256 produced no digest"));
  // Each byte becomes two characters: 32 bytes give 64.
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

}  // namespace orvane

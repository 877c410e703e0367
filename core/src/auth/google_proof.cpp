/*
 * Makes the random proof and its SHA-256 challenge, both as URL-safe Base64 text without padding.
 */
#include "core/src/auth/google_proof.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

namespace orvane {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

QString googleProof() {
  std::array<quint32, 8> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  // Eight 32-bit words are exactly 32 bytes, which encode to 43 characters once the padding is
  // dropped.
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), 32);
  return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString googleCodeChallenge(const QString& verifier) {
  return QString::fromLatin1(
      QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64(kBase64Url));
}

}  // namespace orvane

/*
 * Pairs each kind of refusal with a Chinese description for people, adding the numbers involved
 * where there are any. Code should tell cases apart by kind(), not by the text.
 */
#include "core/src/crypto/content_crypto_exception.h"

namespace orvane {

using Kind = ContentCryptoErrorKind;

ContentCryptoException ContentCryptoException::invalidKeySize(qint64 actual) {
  // The braces call the private constructor implicitly, so making it explicit would break these
  // factories.
  return {Kind::invalidKeySize,
          QStringLiteral("DEK 必须为 32 字节，实际 ") + QString::number(actual)};
}

ContentCryptoException ContentCryptoException::invalidBlockSize(qint64 blockSize) {
  return {Kind::invalidBlockSize, QStringLiteral("非法块大小 ") + QString::number(blockSize)};
}

ContentCryptoException ContentCryptoException::headerTooShort() {
  return {Kind::headerTooShort, QStringLiteral("对象头长度不足")};
}

ContentCryptoException ContentCryptoException::magicMismatch() {
  return {Kind::magicMismatch, QStringLiteral("对象头 magic 不匹配（对象可能未加密）")};
}

ContentCryptoException ContentCryptoException::unknownVersion(qint64 version) {
  return {Kind::unknownVersion, QStringLiteral("未知分块格式版本 ") + QString::number(version)};
}

ContentCryptoException ContentCryptoException::reservedBitsSet() {
  return {Kind::reservedBitsSet, QStringLiteral("对象头保留位必须为 0")};
}

// Both arguments have the same type, so swapping them compiles: (3, 2) reads as 3 expected, 2
// found.
ContentCryptoException ContentCryptoException::dekVersionMismatch(qint64 expected, qint64 actual) {
  return {Kind::dekVersionMismatch, QStringLiteral("DEK 版本不匹配：期望 ") +
                                        QString::number(expected) + QStringLiteral("，实际 ") +
                                        QString::number(actual)};
}

ContentCryptoException ContentCryptoException::truncated() {
  return {Kind::truncated, QStringLiteral("密文被截断（未读到 final 块）")};
}

// The index is printed as given; the encryptor counts from 0, so 0 names the first block.
ContentCryptoException ContentCryptoException::blockAuthenticationFailed(qint64 blockIndex) {
  return {Kind::blockAuthenticationFailed,
          QStringLiteral("第 ") + QString::number(blockIndex) + QStringLiteral(" 块认证失败")};
}

// Starts with the wire name, so a truncated object gives "ContentCryptoException(truncated): " and
// then the description.
QString ContentCryptoException::toString() const {
  return QStringLiteral("ContentCryptoException(") + toWireName(kind_) + QStringLiteral("): ") +
         message();
}

}  // namespace orvane

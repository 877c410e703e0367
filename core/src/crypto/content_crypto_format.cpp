/*
 * Lays down the bytes of the chunked format: the object header, the additional data bound to each
 * block, and the length arithmetic. Numbers are written big-endian, and values for 4-byte fields
 * are range-checked first.
 */
#include "core/src/crypto/content_crypto_format.h"

#include <limits>

#include "core/src/util/invalid_argument_exception.h"

namespace orvane {

namespace {

constexpr qint64 kU32Max = std::numeric_limits<quint32>::max();

// Checks before narrowing, as 4294967296 would otherwise silently become 0.
quint32 requireU32(qint64 value, const char* name) {
  if (value < 0 || value > kU32Max)
    throw InvalidArgumentException(QLatin1String(name) + QStringLiteral(": must fit in u32"));
  return static_cast<quint32>(value);
}

// Highest byte first: 258 in 4 bytes gives 00 00 01 02.
void appendBigEndian(QByteArray& out, quint64 value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out.append(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

// The fields take 5 + 1 + 4 + 4 + 2 = 16 bytes; encryptBytes copies exactly the header length, so
// the two must agree.
QByteArray buildContentCryptoHeader(qint64 dekVersion) {
  const quint32 version = requireU32(dekVersion, "dekVersion");
  QByteArray header;
  header.reserve(kContentCryptoHeaderLength);
  header.append(kContentCryptoMagic, 5);
  header.append(static_cast<char>(kContentCryptoFormatVersion));
  appendBigEndian(header, version, 4);
  appendBigEndian(header, static_cast<quint64>(kContentCryptoBlockSize), 4);
  header.append(2, '\0');
  return header;
}

// The length before each text keeps "ab" + "c" apart from "a" + "bc".
QByteArray buildContentCryptoChunkAad(const ContentStreamParams& params, qint64 blockIndex,
                                      bool isLastBlock) {
  const QByteArray itemId = params.contentItemId.toUtf8();
  const QByteArray kind = params.kind.toUtf8();
  const quint32 itemIdLength = requireU32(itemId.size(), "contentItemId length");
  const quint32 kindLength = requireU32(kind.size(), "kind length");
  const quint32 version = requireU32(params.dekVersion, "dekVersion");
  if (blockIndex < 0)
    throw InvalidArgumentException(QStringLiteral("blockIndex: must be >= 0"));

  QByteArray aad;
  // The fixed fields take 1 + 4 + 4 + 8 + 4 + 1 = 22 bytes.
  aad.reserve(22 + itemId.size() + kind.size());
  aad.append(static_cast<char>(1));
  appendBigEndian(aad, itemIdLength, 4);
  aad.append(itemId);
  appendBigEndian(aad, kindLength, 4);
  aad.append(kind);
  appendBigEndian(aad, static_cast<quint64>(blockIndex), 8);
  appendBigEndian(aad, version, 4);
  aad.append(static_cast<char>(isLastBlock ? 1 : 0));
  return aad;
}

qint64 contentCryptoBlockCount(qint64 plaintextLength) {
  if (plaintextLength < 0)
    throw InvalidArgumentException(QStringLiteral("plaintextLength: must be >= 0"));
  // Even an empty text has one block, so that a final block exists.
  if (plaintextLength == 0)
    return 1;
  return (plaintextLength + kContentCryptoBlockSize - 1) / kContentCryptoBlockSize;
}

// With block size B, B + 1 bytes need two blocks: the header, B + 1 bytes and twice the overhead.
qint64 contentCryptoCiphertextLength(qint64 plaintextLength) {
  return kContentCryptoHeaderLength + plaintextLength +
         kContentCryptoBlockOverhead * contentCryptoBlockCount(plaintextLength);
}

}  // namespace orvane

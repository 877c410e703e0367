#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "core/src/crypto/content_stream_params.h"

namespace orvane {

// The "aes-256-gcm-chunked-v1" object: a 16-byte header ("LMTH1", format version 1, key
// version, block size, two reserved zero bytes; integers big-endian), then blocks of
// nonce (12) || ciphertext || tag (16), each of 65,536 plaintext bytes but the last.
inline constexpr qint64 kContentCryptoHeaderLength = 16;
inline constexpr qint64 kContentCryptoNonceLength = 12;
inline constexpr qint64 kContentCryptoTagLength = 16;
inline constexpr qint64 kContentCryptoBlockOverhead =
    kContentCryptoNonceLength + kContentCryptoTagLength;
inline constexpr qint64 kContentCryptoKeyLength = 32;
inline constexpr quint8 kContentCryptoFormatVersion = 1;
inline constexpr char kContentCryptoMagic[] = "LMTH1";

// The 16 header bytes. A key version outside 0..2^32-1 throws InvalidArgumentException
// "dekVersion: must fit in u32".
QByteArray buildContentCryptoHeader(qint64 dekVersion);

// The associated data of block `blockIndex`: version 1, item id length and UTF-8 bytes, kind
// length and UTF-8 bytes, the index (8 bytes), the key version (4) and the last-block flag (1).
// Throws InvalidArgumentException naming "contentItemId length", "kind length", "dekVersion"
// ("must fit in u32") or "blockIndex" ("must be >= 0").
QByteArray buildContentCryptoChunkAad(const ContentStreamParams& params, qint64 blockIndex,
                                      bool isLastBlock);

// Number of blocks of a plaintext of `plaintextLength` bytes: one for an empty plaintext.
qint64 contentCryptoBlockCount(qint64 plaintextLength);

// 16 + n + 28 × blocks. A negative length throws InvalidArgumentException
// "plaintextLength: must be >= 0".
qint64 contentCryptoCiphertextLength(qint64 plaintextLength);

}  // namespace orvane

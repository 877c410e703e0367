#pragma once

#include <QByteArray>

#include "core/src/crypto/content_stream_params.h"

namespace orvane::test {

// The service's side of the "aes-256-gcm-chunked-v1" format, for tests and the loopback
// service: checks the header and every block against `params` and `key` and answers the
// plaintext. Throws ContentCryptoException with the kind of the first check that fails.
QByteArray decryptContentObject(const QByteArray& object, const QByteArray& key,
                                const ContentStreamParams& params);

}  // namespace orvane::test

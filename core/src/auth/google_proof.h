#pragma once

#include <QString>

namespace orvane {

// 32 bytes from the system's secure random source in URL-safe Base64 without padding (43
// characters): the PKCE code verifier, and the unguessable path part of the loopback receiver.
QString googleProof();
// The S256 code challenge of a verifier: SHA-256 of its UTF-8 bytes, URL-safe Base64 unpadded.
QString googleCodeChallenge(const QString& verifier);

}  // namespace orvane

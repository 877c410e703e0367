#pragma once

#include <QByteArray>

namespace orvane {

// The application's own lossless encoder for 16-bit mono PCM at 16 kHz.
struct FlacEncoder {
  // A complete FLAC file for 16-bit signed little-endian mono samples at 16 kHz. An odd
  // trailing byte is dropped with a warning.
  static QByteArray encodePcm16Mono(const QByteArray& bytes);
};

}  // namespace orvane

#pragma once

#include <QByteArrayView>
#include <QString>

#include "core/src/util/orvane_exception.h"
#include "core/src/util/wav_format.h"

namespace orvane {

// Where the samples of a WAV buffer lie: always within the buffer that was parsed.
struct WavInfo {
  WavFormat format;
  qsizetype dataOffset = 0;  // first sample byte
  qsizetype dataSize = 0;    // number of sample bytes

  bool operator==(const WavInfo&) const = default;
};

// A buffer that is not a WAV file this application can read.
class WavFormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("WavFormatException: ") + message(); }
};

// Locates the samples of a PCM WAV file (format tag 1, or 65534 with the PCM sub-format;
// 8, 16, 24 or 32 bits; at least one channel; a non-zero rate). Chunks other than "fmt " and
// "data" are skipped, odd chunks with their pad byte; a later "fmt " replaces an earlier one; a
// "data" size beyond the buffer (such as the 0xFFFFFFFF of streaming writers) means "up to the
// end". Throws WavFormatException and nothing else, whatever the bytes.
WavInfo parseWav(QByteArrayView bytes);

}  // namespace orvane

#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvane {

// Where a WAV header puts its samples: the offset after the "data" chunk header, the size it
// declares, and the "fmt " values seen before it (0 when none).
struct WavDataLocation {
  qint64 offset = 0;
  std::uint32_t declaredSize = 0;
  std::uint32_t sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;

  bool operator==(const WavDataLocation&) const = default;
};

// The "data" chunk of a RIFF/WAVE header, walked chunk by chunk; none when the bytes are not
// RIFF/WAVE or hold no "data" chunk.
std::optional<WavDataLocation> wavDataLocation(QByteArrayView header);

// The frames of a recorded WAV file, read from its first 8192 bytes and its length: 0 for a
// missing file or one of 44 bytes or fewer, none when the file cannot be read.
std::optional<qint64> countWavFrames(const QString& path);

}  // namespace orvane

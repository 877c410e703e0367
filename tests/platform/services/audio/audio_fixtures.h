#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orvane::platform::testing {

// Writes `frames` frames of a 1 kHz tone with libsndfile (format: SF_FORMAT_* major | subtype).
void writeToneFile(const QString& path, int format, int sampleRate, int channels,
                   std::int64_t frames);

// Cuts a file to the first `keepPercent` per cent of its bytes.
void truncateFile(const QString& path, int keepPercent);

struct DecodedFlac {
  std::uint64_t frames = 0;
  unsigned sampleRate = 0;
  unsigned channels = 0;
  unsigned bitsPerSample = 0;
};

// Decodes the whole file with libFLAC; nothing when it does not decode cleanly.
std::optional<DecodedFlac> decodeFlac(const QString& path);

}  // namespace orvane::platform::testing

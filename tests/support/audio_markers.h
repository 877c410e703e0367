#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace orvane::test {

// A sound that tells where in it a recording begins and ends: block k (10 ms, 160 samples at
// 16 kHz) holds the one value 1000 + 8 k, for kMarkerLoopBlocks blocks, then it starts again.
// The steps of 8 let a value that went through a resampler still be read.
inline constexpr int kMarkerBlockSamples = 160;
inline constexpr qint64 kMarkerLoopBlocks = 2500;  // 25 s

// The loop as s16le bytes, for the microphone's feeder.
QByteArray markerLoop();
// `seconds` of it as samples, for a player.
std::vector<short> markerSamples(int seconds);

// Where a recording of markers begins and ends, as sample positions in the marker sound
// (counted from its start, the loop unrolled next to the given positions).
struct MarkerSpan {
  qint64 firstSample = 0;
  qint64 endSample = 0;  // one past the last
};
// `nearFirst` and `nearEnd`: sample positions known to lie near the span's ends (where the
// microphone was at the taps), within half a loop. None when the samples hold no marker.
std::optional<MarkerSpan> markerSpan(const std::vector<short>& samples, qint64 nearFirst,
                                     qint64 nearEnd);

}  // namespace orvane::test

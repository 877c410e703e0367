#include "tests/support/audio_markers.h"

#include <cmath>
#include <cstdlib>

namespace orvane::test {

namespace {

constexpr int kBase = 1000;
constexpr int kStep = 8;
// Samples taken for silence: a recording's own edges or a source that heard nothing.
constexpr int kSilenceBelow = kBase / 2;

short markerValue(qint64 block) {
  return static_cast<short>(kBase + kStep * (block % kMarkerLoopBlocks));
}

// The block a value stands for, within the loop; none for silence.
std::optional<qint64> blockOf(short value) {
  if (std::abs(value) < kSilenceBelow)
    return std::nullopt;
  const qint64 block = std::lround(double(value - kBase) / kStep);
  if (block < 0 || block >= kMarkerLoopBlocks)
    return std::nullopt;
  return block;
}

// The loop's block nearest to `near` (a sample position) that has `block` as its value.
qint64 unrolled(qint64 block, qint64 near) {
  const qint64 nearBlock = near / kMarkerBlockSamples;
  const qint64 loops = std::llround(double(nearBlock - block) / double(kMarkerLoopBlocks));
  return block + loops * kMarkerLoopBlocks;
}

}  // namespace

QByteArray markerLoop() {
  QByteArray bytes;
  bytes.reserve(kMarkerLoopBlocks * kMarkerBlockSamples * 2);
  for (qint64 block = 0; block < kMarkerLoopBlocks; ++block) {
    const short value = markerValue(block);
    for (int i = 0; i < kMarkerBlockSamples; ++i) {
      bytes.append(char(value & 0xff));
      bytes.append(char((value >> 8) & 0xff));
    }
  }
  return bytes;
}

std::vector<short> markerSamples(int seconds) {
  std::vector<short> samples;
  const qint64 blocks = qint64(seconds) * 100;
  samples.reserve(std::size_t(blocks * kMarkerBlockSamples));
  for (qint64 block = 0; block < blocks; ++block)
    samples.insert(samples.end(), kMarkerBlockSamples, markerValue(block));
  return samples;
}

std::optional<MarkerSpan> markerSpan(const std::vector<short>& samples, qint64 nearFirst,
                                     qint64 nearEnd) {
  std::size_t first = 0;
  while (first < samples.size() && !blockOf(samples[first]))
    ++first;
  if (first == samples.size())
    return std::nullopt;
  std::size_t last = samples.size() - 1;
  while (!blockOf(samples[last]))
    --last;
  // The first block's samples from `first` on, and the last block's up to `last`: where in
  // their blocks the recording began and ended.
  const qint64 firstBlock = unrolled(*blockOf(samples[first]), nearFirst);
  std::size_t firstRun = first;
  while (firstRun < samples.size() && blockOf(samples[firstRun]) == blockOf(samples[first]))
    ++firstRun;
  const qint64 lastBlock = unrolled(*blockOf(samples[last]), nearEnd);
  std::size_t lastRun = last;
  while (lastRun > first && blockOf(samples[lastRun - 1]) == blockOf(samples[last]))
    --lastRun;
  MarkerSpan span;
  span.firstSample = (firstBlock + 1) * kMarkerBlockSamples - qint64(firstRun - first);
  span.endSample = lastBlock * kMarkerBlockSamples + qint64(last - lastRun + 1);
  return span;
}

}  // namespace orvane::test

/*
 * Reads a whole sound file through libsndfile as interleaved 16-bit samples, then picks out one
 * channel.
 */
#include "tests/e2e/wav_samples.h"

#include <sndfile.h>

#include <algorithm>

namespace orvane::test::e2e {

std::optional<std::vector<short>> wavSamples(const QString& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  if (file == nullptr)
    return std::nullopt;
  std::vector<short> interleaved(std::size_t(info.frames) *
                                 std::size_t(std::max(info.channels, 1)));
  const sf_count_t read = sf_readf_short(file, interleaved.data(), info.frames);
  sf_close(file);
  std::vector<short> samples;
  samples.reserve(std::size_t(read));
  // Frames are interleaved, so the first channel's sample is at frame * channels: in stereo, frame
  // 3 starts at index 6.
  for (sf_count_t frame = 0; frame < read; ++frame)
    samples.push_back(interleaved[std::size_t(frame * info.channels)]);
  return samples;
}

}  // namespace orvane::test::e2e

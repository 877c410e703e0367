#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace orvane::test::e2e {

// The audio file of a multipart upload (its first part with a file name), decoded to 16-bit
// samples of its first channel; none when the body holds no audio that libsndfile reads.
std::optional<std::vector<short>> uploadedAudio(const QByteArray& multipartBody);

// What a recording of a meeting holds, judged by 100 ms windows: the 1 kHz tone the computer
// played (a window where the tone carries most of the energy), and sound that is not the tone
// (half a second of windows with loud energy besides it: the speech of the microphone).
struct HeardSources {
  bool tone = false;
  bool otherSound = false;

  bool operator==(const HeardSources&) const = default;
};
HeardSources heardSources(const std::vector<short>& samples);

}  // namespace orvane::test::e2e

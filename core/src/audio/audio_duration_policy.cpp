/*
 * Compares a length with a fixed inclusive minimum; a mode other than multiSpeaker gets the 400 ms
 * limit.
 */
#include "core/src/audio/audio_duration_policy.h"

namespace orvane {

bool AudioDurationPolicy::isLongEnough(Duration duration, RecordingMode mode) {
  using namespace std::chrono_literals;
  return duration >= (mode == RecordingMode::multiSpeaker ? Duration(5s) : Duration(400ms));
}

bool AudioDurationPolicy::isSegmentUsable(Duration duration) {
  return duration >= std::chrono::milliseconds(400);
}

}  // namespace orvane

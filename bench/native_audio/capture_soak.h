#pragma once

namespace orvane::bench {

// Records system audio for `minutes` from a private PulseAudio daemon with a tone playing, and
// prints the frame count against wall time, the largest pending queue and the stop latency.
// Returns the exit status.
int runCaptureSoak(double minutes);

}  // namespace orvane::bench

#pragma once

#include <optional>

#include "core/src/audio/recording_length_evidence.h"
#include "core/src/util/wav_format.h"

namespace orvane {

// How much longer than the time from the start its name gives to its last write a recording
// may last: the clock may have been set back a little while it recorded.
inline constexpr std::chrono::minutes kRecordingNameMargin{5};
// The most of a recording a kill leaves out of its header: its writer declares the samples
// every kRecordingHeaderRefresh of audio, and one more delivery may have been written since.
inline constexpr Duration kRecordingUndeclaredTail = 2 * kRecordingHeaderRefresh;

// How long the recording in a file no record holds may be taken to last, or none when no
// recording of this program can have left that file.
//
// The writers keep a recording's header current while it records, and the merged meeting file
// is written whole before it takes its name, so what a header declares is its writer's word: a
// recording of either kind is taken at it whatever its name says, since a merged meeting's name
// is given at its end, and a clock set back while it recorded (a time correction, another
// system started in between) leaves a start in the name that says nothing of its length. What
// the header leaves out (a kill) counts only up to kRecordingUndeclaredTail, or as far as the
// name allows the whole recording to last: from the start it gives to the last write, and
// kRecordingNameMargin. Pure.
std::optional<Duration> plausibleRecordingLength(const RecordingLengthEvidence& file);

}  // namespace orvane

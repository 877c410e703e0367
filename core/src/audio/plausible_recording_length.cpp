#include "core/src/audio/plausible_recording_length.h"

#include <algorithm>

namespace orvane {

namespace {

// The longest the name allows the whole recording: from the start it gives to the last write,
// and the margin (negative when the start is later by more than that). None for a merged
// meeting, whose name is given at its end.
std::optional<Duration> nameAllows(const RecordingLengthEvidence& file) {
  if (!file.namedStart)
    return std::nullopt;
  return file.modified - *file.namedStart + kRecordingNameMargin;
}

}  // namespace

std::optional<Duration> plausibleRecordingLength(const RecordingLengthEvidence& file) {
  const std::optional<Duration> allowed = nameAllows(file);
  const Duration length = std::max(file.declared, file.held);
  const bool withinName = allowed && length <= *allowed;
  if (length - file.declared > kRecordingUndeclaredTail && !withinName)
    return std::nullopt;
  return length;
}

}  // namespace orvane

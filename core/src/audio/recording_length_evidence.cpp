#include "core/src/audio/recording_length_evidence.h"

#include <algorithm>
#include <cmath>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/recording_header_repair.h"

namespace orvane {

namespace {

// `bytes` of samples at `byteRate`, rounded up to the microsecond so that a file never seems
// shorter than it is.
Duration lengthOf(std::uint64_t bytes, std::uint64_t byteRate) {
  // At most 32 bits of bytes: the product stays far below 64 bits.
  return Duration(qint64((bytes * 1'000'000 + byteRate - 1) / byteRate));
}

}  // namespace

std::optional<RecordingLengthEvidence> readRecordingLengthEvidence(const QString& path,
                                                                   Instant modified) {
  const std::optional<AudioRecordingFileName> name = AudioRecordingFiles::parse(path);
  if (!name)
    return std::nullopt;
  RecordingLengthEvidence evidence;
  evidence.mode = name->mode;
  evidence.namedStart = AudioRecordingFiles::startTime(path);
  evidence.modified = modified;
  if (const std::optional<RecordingHeaderSizes> sizes = readRecordingHeaderSizes(path)) {
    if (sizes->byteRate == 0)
      return std::nullopt;
    evidence.declared =
        lengthOf(std::min(sizes->declaredBytes, sizes->wholeBytes), sizes->byteRate);
    evidence.held = lengthOf(sizes->wholeBytes, sizes->byteRate);
    return evidence;
  }
  const std::optional<double> seconds = audioFileDurationSeconds(path);
  if (!seconds || !std::isfinite(*seconds))
    return std::nullopt;
  evidence.declared = Duration(std::llround(*seconds * 1'000'000.0));
  evidence.held = evidence.declared;
  return evidence;
}

}  // namespace orvane

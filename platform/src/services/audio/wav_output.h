#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "platform/src/services/audio/audio_file_error.h"

namespace orvane::platform {

// The file under a WavWriter: positioned writes, truncation and one close. A seam so that a
// test can make a write fail part-way through.
class WavOutput {
 public:
  virtual ~WavOutput() = default;
  // Writes all of `bytes` at `offset`. On failure an unknown part of them may have been written.
  virtual std::optional<AudioFileError> writeAt(qint64 offset, std::span<const char> bytes) = 0;
  virtual std::optional<AudioFileError> truncate(qint64 length) = 0;
  // Releases the file; later calls fail.
  virtual std::optional<AudioFileError> close() = 0;
};

// Replaces whatever stands at `path` with a new empty file, open for writing.
std::variant<std::unique_ptr<WavOutput>, AudioFileError> createWavOutputFile(const QString& path);

}  // namespace orvane::platform

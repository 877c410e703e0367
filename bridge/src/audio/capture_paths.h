#pragma once

#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// `path` with the ".wav" extension: unchanged when it already ends in ".wav" (any case), a
// final ".flac" (any case) replaced, ".wav" appended otherwise.
QString wavFallbackPath(const QString& path);

// The scratch file of a meeting's system audio in `folder`:
// "orvane-system-audio-<UTC milliseconds>.wav".
QString systemAudioScratchPath(const QString& folder, Instant now);

}  // namespace orvane

#pragma once

#include <QString>
#include <optional>

namespace orvane {

// The length in seconds of a FLAC or WAV file, from its headers alone: the STREAMINFO of a
// FLAC stream, the "fmt " byte rate and "data" size of a WAV file (at most 128 chunks are
// walked). None for any other file, one that cannot be read, or one whose header states no
// length. Only regular files are read: a named pipe, a socket, a device or a folder gives none
// at once, without waiting for a writer, and so does a path holding U+0000.
std::optional<double> audioFileDurationSeconds(const QString& path);

}  // namespace orvane

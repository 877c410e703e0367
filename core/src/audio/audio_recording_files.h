#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// What a recording's file name says about it.
struct AudioRecordingFileName {
  RecordingMode mode = RecordingMode::singleSpeaker;
  AudioFileFormat format = AudioFileFormat::wavPcm16Mono16k;

  bool operator==(const AudioRecordingFileName&) const = default;
};

// Names of the files in the recordings folder: the recording mode, "-", "merged-" for a
// meeting mixed from microphone and system audio, the start time in milliseconds since the
// epoch (the time of the mix for a merged meeting), and the format's extension
// ("singleSpeaker-1718000000000.wav", "multiSpeaker-merged-1718000012345.wav").
struct AudioRecordingFiles {
  // The first name for `time`, `time` + 1 ms, ... (up to 1000 of them) that nothing in the
  // folder holds yet, joined to the folder; the caller creates the file at once. Throws
  // StateException when all 1000 are taken.
  static QString pathFor(const QString& folder, AudioFileFormat format, RecordingMode mode,
                         Instant time, bool merged = false);
  // Mode and format read back from a path's last component; none for any other name.
  static std::optional<AudioRecordingFileName> parse(const QString& path);
  // The start time a recording's name holds; none for any other name, and for a merged
  // meeting's, which the capture names when it mixes the meeting, at its end.
  static std::optional<Instant> startTime(const QString& path);
  // "wav" or "flac" in any letter case.
  static std::optional<AudioFileFormat> formatForExtension(const QString& extension);
  // "wav" or "flac".
  static QString extensionFor(AudioFileFormat format);
};

}  // namespace orvane

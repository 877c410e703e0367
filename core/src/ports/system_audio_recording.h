#pragma once

#include <QString>

namespace orvane {

// The WAV file of a finished system-audio recording.
struct SystemAudioRecording {
  QString filePath;
  qint64 frameCount = 0;
  int sampleRate = 0;
  int channels = 0;
  // Whether any non-silent signal was seen.
  bool sawSignal = false;

  bool operator==(const SystemAudioRecording&) const = default;

  // "SystemAudioRecording(<path>, <frames>f, <rate>Hz, <channels>ch, sawSignal: <flag>)"
  QString toString() const;
};

}  // namespace orvane

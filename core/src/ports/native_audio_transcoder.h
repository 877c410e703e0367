#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/ports/native_transcoded_audio.h"

namespace orvane {

// FLAC transcoding by the platform, present only when the host offers it. Failures are
// NativeTranscodeException.
class NativeAudioTranscoder {
 public:
  virtual ~NativeAudioTranscoder() = default;

  // Writes a 16 kHz mono FLAC file of the source into `targetDirectory`.
  virtual QCoro::Task<NativeTranscodedAudio> transcodeToFlac(QString sourcePath,
                                                             QString targetDirectory) = 0;
};

}  // namespace orvane

#include "core/src/ports/system_audio_recording.h"

namespace orvane {

QString SystemAudioRecording::toString() const {
  // One multi-argument arg() call, so a path holding "%2" is not substituted again.
  return QStringLiteral("SystemAudioRecording(%1, %2f, %3Hz, %4ch, sawSignal: %5)")
      .arg(filePath, QString::number(frameCount), QString::number(sampleRate),
           QString::number(channels), sawSignal ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace orvane

#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/src/util/cancellation_token.h"
#include "core/src/voice/cloud_voice_availability.h"
#include "core/src/voice/speech_text_envelope.h"
#include "core/src/voice/voice_recognition_run.h"

namespace orvane {

class AudioCaptureSession;

// The cloud's recognition of a finished dictation recording (the whole file is uploaded).
class VoiceTranscriptionService {
 public:
  virtual ~VoiceTranscriptionService() = default;
  // A single-speaker envelope of the recording.
  virtual QCoro::Task<SpeechTextEnvelope> transcribeVoiceInput(QString path,
                                                               CancellationToken token,
                                                               QStringList hotWords) = 0;
};

// A cloud service that can also recognise while the user speaks.
class StreamingVoiceTranscriptionService : public VoiceTranscriptionService {
 public:
  using AvailabilityCallback = std::function<void(CloudVoiceAvailability)>;
  using PartialTextCallback = std::function<void(const QString& text)>;
  // Starts streaming the capture's PCM at once; `onPartial` may be empty.
  virtual std::shared_ptr<VoiceRecognitionRun> startVoiceInputStream(
      AudioCaptureSession& capture, QString path, QStringList hotWords,
      AvailabilityCallback onAvailability, PartialTextCallback onPartial) = 0;
};

}  // namespace orvane

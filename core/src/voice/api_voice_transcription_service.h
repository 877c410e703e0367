#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/src/api/device_credential_source.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/voice/cloud_voice_availability.h"
#include "core/src/voice/voice_transcription_service.h"

namespace orvane {

class ApiClient;
class Clock;
class Scheduler;

// Dictation recognition by the service: a live "voice-pcm-v1" stream started with the
// recording (a CloudVoiceRun), and the upload of a whole recording when the service takes
// recorded files only. Exists only where a service client and a session manager exist.
class ApiVoiceTranscriptionService final : public StreamingVoiceTranscriptionService {
 public:
  ApiVoiceTranscriptionService(ApiClient& client, DeviceCredentialSource deviceCredential,
                               Scheduler& scheduler, const Clock& clock);

  // A single-speaker envelope whose raw, optimized and cleaned texts all hold the transcript.
  QCoro::Task<SpeechTextEnvelope> transcribeVoiceInput(QString path, CancellationToken token,
                                                       QStringList hotWords) override;
  // Returns the run at once; its batch transcriber uploads `path` with the same hot words.
  std::shared_ptr<VoiceRecognitionRun> startVoiceInputStream(
      AudioCaptureSession& capture, QString path, QStringList hotWords,
      AvailabilityCallback onAvailability, PartialTextCallback onPartial) override;
  // What the service offers for dictation; failures reach the caller.
  QCoro::Task<CloudVoiceAvailability> fetchVoiceAvailability();

 private:
  static QCoro::Task<SpeechRecognitionResult> transcribeForRun(ApiVoiceTranscriptionService* self,
                                                               QString path, QStringList hotWords,
                                                               CancellationToken token);

  ApiClient& client_;
  DeviceCredentialSource deviceCredential_;
  Scheduler& scheduler_;
  const Clock& clock_;
};

}  // namespace orvane

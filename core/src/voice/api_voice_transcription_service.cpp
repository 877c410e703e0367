/*
 * Recognises dictated speech through the service, either from a finished recording or live.
 * transcribeVoiceInput() uploads the file and waits for its text, while startVoiceInputStream()
 * packs the callbacks, the capture session and this object's client, scheduler and clock into a
 * request for a CloudVoiceRun. That run receives transcribeForRun() as its batch transcriber, so a
 * batch run ends in the same upload. Each upload or availability query first awaits a credential
 * from deviceCredential_.
 */
#include "core/src/voice/api_voice_transcription_service.h"

#include "core/src/api/capabilities_api.h"
#include "core/src/api/client_uuid.h"
#include "core/src/api/voice_transcription_api.h"
#include "core/src/voice/cloud_voice_run.h"

namespace orvane {

ApiVoiceTranscriptionService::ApiVoiceTranscriptionService(ApiClient& client,
                                                           DeviceCredentialSource deviceCredential,
                                                           Scheduler& scheduler, const Clock& clock)
    : client_(client),
      deviceCredential_(std::move(deviceCredential)),
      scheduler_(scheduler),
      clock_(clock) {}

QCoro::Task<SpeechTextEnvelope> ApiVoiceTranscriptionService::transcribeVoiceInput(
    QString path, CancellationToken token, QStringList hotWords) {
  token.throwIfCancelled();
  const QString credential = co_await deviceCredential_();
  const QString requestId = newClientRequestId();
  // The credential may take a while to arrive, so the token is checked again before the upload
  // starts.
  token.throwIfCancelled();
  VoiceTranscriptionApi api(client_);
  const VoiceTranscriptionResult result =
      co_await api.transcribe(credential, token, path, hotWords, requestId);
  SpeechTextEnvelope envelope;
  envelope.mode = RecordingMode::singleSpeaker;
  envelope.rawTranscript = result.transcript;
  envelope.optimizedText = result.transcript;
  envelope.cleanedTranscript = result.transcript;
  co_return envelope;
}

QCoro::Task<SpeechRecognitionResult> ApiVoiceTranscriptionService::transcribeForRun(
    ApiVoiceTranscriptionService* self, QString path, QStringList hotWords,
    CancellationToken token) {
  const SpeechTextEnvelope envelope = co_await self->transcribeVoiceInput(path, token, hotWords);
  co_return SpeechRecognitionResult{envelope.rawTranscript};
}

std::shared_ptr<VoiceRecognitionRun> ApiVoiceTranscriptionService::startVoiceInputStream(
    AudioCaptureSession& capture, QString path, QStringList hotWords,
    AvailabilityCallback onAvailability, PartialTextCallback onPartial) {
  CloudVoiceRunRequest request;
  request.client = &client_;
  request.deviceCredential = deviceCredential_;
  request.hotWords = hotWords;
  request.onAvailability = std::move(onAvailability);
  request.onPartialText = std::move(onPartial);
  // The lambda captures this, and the request points at client_, scheduler_ and clock_, so the
  // service and those objects must outlive the run.
  request.batchTranscriber = [this, path, hotWords](CancellationToken token) {
    return transcribeForRun(this, path, hotWords, std::move(token));
  };
  request.capture = &capture;
  request.scheduler = &scheduler_;
  request.clock = &clock_;
  return CloudVoiceRun::start(std::move(request));
}

QCoro::Task<CloudVoiceAvailability> ApiVoiceTranscriptionService::fetchVoiceAvailability() {
  const QString credential = co_await deviceCredential_();
  CapabilitiesApi api(client_);
  // The empty optional means the fetch has no token, so a caller cannot cancel it.
  const std::optional<CancellationToken> noCancellation;
  const CapabilitiesResponse response = co_await api.fetch(credential, noCancellation);
  co_return response.cloudVoiceAvailability();
}

}  // namespace orvane

/*
 * Asks for the service's capabilities first and uploads the recording only if recognition is not
 * reported unavailable, so a refusal costs no file transfer. Both requests share one credential
 * and one cancellation token. The arguments are taken by value because the coroutine still needs
 * them after its first suspension; this object and its client must outlive the task for the same
 * reason.
 */
#include "core/src/api/voice_transcription_api.h"

#include "core/src/api/api_client.h"
#include "core/src/api/capabilities_response.h"

namespace orvane {

QCoro::Task<VoiceTranscriptionResult> VoiceTranscriptionApi::transcribe(
    QString deviceCredential, CancellationToken cancellation, QString wavPath, QStringList hotWords,
    QString clientRequestId) {
  const ApiAuth auth = ApiAuth::device(std::move(deviceCredential));
  ApiRequestOptions capabilityOptions;
  capabilityOptions.cancellation = cancellation;
  // Arguments are named locals: GCC 12 mishandles temporaries inside a co_await expression.
  const QString method = QStringLiteral("GET");
  const QString path = QStringLiteral("api/client/v1/capabilities");
  QCoro::Task<CapabilitiesResponse> capabilityRequest =
      client_.request(method, path, auth, &CapabilitiesResponse::fromJson, capabilityOptions);
  const CapabilitiesResponse capabilities = co_await std::move(capabilityRequest);
  // Streaming does not matter here: any recognition with hot words takes a recorded file.
  if (capabilities.cloudVoiceAvailability() == CloudVoiceAvailability::unavailable)
    throw ApiException(ApiErrorKind::http,
                       QStringLiteral("Cloud recognition with vocabulary is unavailable."), 503,
                       QStringLiteral("voice_recognition_unavailable"));
  // The token may be cancelled while the capability answer is awaited; this stops before the form
  // is built.
  cancellation.throwIfCancelled();

  // Starting from an explicit array makes an empty list serialize as [] instead of null.
  nlohmann::json words = nlohmann::json::array();
  for (const QString& word : hotWords)
    words.push_back(word.toStdString());
  QMap<QString, QString> fields;
  fields.insert(QStringLiteral("client_request_id"), clientRequestId);
  fields.insert(QStringLiteral("language"), QStringLiteral("zh-CN"));
  fields.insert(QStringLiteral("hotwords"), QString::fromStdString(words.dump()));
  MultipartFilePart file{QStringLiteral("audio"), QStringLiteral("voice-input.wav"),
                         std::move(wavPath), QStringLiteral("audio/wav")};
  ApiUploadOptions options;
  options.cancellation = cancellation;
  // The key is the caller's request id, so repeating the call with the same id repeats the same
  // key.
  options.idempotencyKey = clientRequestId;
  QCoro::Task<VoiceTranscriptionResult> upload = client_.uploadMultipart(
      QStringLiteral("api/client/v1/voice/transcriptions"), auth, std::move(fields),
      std::move(file), &VoiceTranscriptionResult::fromJson, std::move(options));
  co_return co_await std::move(upload);
}

}  // namespace orvane

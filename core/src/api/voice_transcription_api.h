#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "core/src/api/voice_transcription_result.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

class ApiClient;

// Batch recognition of a recorded dictation: the WAV file and the user's hot words go to the
// service in one multipart upload, after checking that it recognises with vocabulary.
class VoiceTranscriptionApi {
 public:
  explicit VoiceTranscriptionApi(ApiClient& client) : client_(client) {}

  // Fails with ApiException http 503 "voice_recognition_unavailable" when the capability
  // "voice_transcription" is not available with hot words; cancelling aborts the upload.
  QCoro::Task<VoiceTranscriptionResult> transcribe(QString deviceCredential,
                                                   CancellationToken cancellation, QString wavPath,
                                                   QStringList hotWords, QString clientRequestId);

 private:
  ApiClient& client_;
};

}  // namespace orvane

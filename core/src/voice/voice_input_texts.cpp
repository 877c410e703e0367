#include "core/src/voice/voice_input_texts.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/failure_message.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/orvane_exception.h"
#include "core/src/voice/voice_input_operation_timeout.h"

namespace orvane {

QString voiceInputDraftText(const SpeechTextEnvelope& envelope) {
  const QString& text =
      envelope.optimizedText.isEmpty() ? envelope.rawTranscript : envelope.optimizedText;
  return trimWhitespaceAndNewlines(text);
}

SpeechTextEnvelope envelopeOfRecognition(const SpeechRecognitionResult& result) {
  SpeechTextEnvelope envelope;
  envelope.mode = RecordingMode::singleSpeaker;
  envelope.rawTranscript = result.text;
  envelope.optimizedText = result.text;
  return envelope;
}

LocalizedMessage describeVoiceInputError(const std::exception& error) {
  if (const auto* timeout = dynamic_cast<const VoiceInputOperationTimeout*>(&error)) {
    return LocalizedMessage::keyed(
        QStringLiteral("uiTimedOut"),
        {{QStringLiteral("operationName"),
          NestedMessage(LocalizedMessage::keyed(timeout->operationKey()))}});
  }
  if (const auto* capture = dynamic_cast<const AudioCaptureException*>(&error))
    return LocalizedMessage::literal(capture->message());
  if (const auto* speech = dynamic_cast<const SpeechRecognitionException*>(&error)) {
    if (speech->kind() == SpeechRecognitionFailure::modelMissing)
      return LocalizedMessage::keyed(QStringLiteral("errorLocalRecognitionUnavailable"));
    return LocalizedMessage::literal(speech->message());
  }
  if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
    if (api->kind() == ApiErrorKind::notSignedIn)
      return LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn"));
    if (api->code())
      return LocalizedMessage::keyed(api->errorMessage().key,
                                     {{QStringLiteral("code"), *api->code()}});
  }
  // The cloud's failures (offline, a device the service has not registered, a keyring that
  // holds no credential) read as their kind's sentence; their text, reason and request id are
  // in the log.
  if (dynamic_cast<const ApiException*>(&error) != nullptr ||
      dynamic_cast<const ApiLocalizedException*>(&error) != nullptr ||
      dynamic_cast<const SecureStoreException*>(&error) != nullptr)
    return failureMessage(error);
  if (const auto* own = dynamic_cast<const OrvaneException*>(&error))
    return LocalizedMessage::literal(own->toString());
  return LocalizedMessage::literal(QString::fromUtf8(error.what()));
}

}  // namespace orvane

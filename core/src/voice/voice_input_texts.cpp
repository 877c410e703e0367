#include "core/src/voice/voice_input_texts.h"

#include "core/src/api/api_error_codes.h"
#include "core/src/api/api_exception.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/text/text_trimming.h"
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
  if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
    if (api->kind() == ApiErrorKind::notSignedIn)
      return LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn"));
    // A code this version knows has its own sentence; an unknown one is never shown.
    if (api->code() && apiErrorMessageForCode(*api->code()).args.isEmpty())
      return LocalizedMessage::keyed(api->errorMessage().key,
                                     {{QStringLiteral("code"), *api->code()}});
  }
  // Everything else in our own words, by its kind (the microphone, a file, the cloud, the
  // keyring); the exception's text is in the log.
  return failureWording(error);
}

}  // namespace orvane

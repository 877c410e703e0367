#pragma once

#include <QString>
#include <exception>

#include "core/src/ports/speech_recognition_result.h"
#include "core/src/util/localized_message.h"
#include "core/src/voice/speech_text_envelope.h"

namespace orvane {

// The dictation text shown while it is processed: the optimized text, else the raw one, trimmed.
QString voiceInputDraftText(const SpeechTextEnvelope& envelope);

// A single-speaker envelope whose raw and optimized texts are the recognised text.
SpeechTextEnvelope envelopeOfRecognition(const SpeechRecognitionResult& result);

// What the user is told when a dictation fails with `error`.
LocalizedMessage describeVoiceInputError(const std::exception& error);

}  // namespace orvane

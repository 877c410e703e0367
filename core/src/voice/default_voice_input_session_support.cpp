/*
 * Converts durations to seconds, renders exceptions as text and tells a cancelled operation from a
 * real failure.
 */
#include "core/src/voice/default_voice_input_session_support.h"

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/orvane_exception.h"

namespace orvane::voice_session {

double seconds(std::chrono::microseconds duration) {
  // Dividing by a double keeps the fraction: 1,500,000 microseconds give 1.5.
  return static_cast<double>(duration.count()) / 1'000'000.0;
}

QString errorText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const OrvaneException*>(&error))
    return own->toString();
  return QString::fromUtf8(error.what());
}

bool isCancellation(const std::exception& error) {
  if (dynamic_cast<const OperationCancelledException*>(&error))
    return true;
  // A SpeechRecognitionException counts only when its kind is cancelled; its other kinds remain
  // failures.
  const auto* speech = dynamic_cast<const SpeechRecognitionException*>(&error);
  return speech && speech->kind() == SpeechRecognitionFailure::cancelled;
}

}  // namespace orvane::voice_session

/*
 * Chooses the text of an envelope that counts as its result, makes changed copies, and supplies a
 * log form and a hash. The recording mode decides which text field is effective, and the usability
 * check builds on that choice.
 */
#include "core/src/voice/speech_text_envelope.h"

#include <QHashFunctions>

#include "core/src/text/text_trimming.h"
#include "core/src/util/wire_enum.h"

namespace orvane {
namespace {

QString charsLabel(const QString& text) {
  // size() counts UTF-16 units, so an emoji outside the basic plane adds 2.
  return QStringLiteral("<%1 chars>").arg(text.size());
}

}  // namespace

QString SpeechTextEnvelope::effectiveText() const {
  if (mode == RecordingMode::multiSpeaker)
    return cleanedTranscript.isEmpty() ? rawTranscript : cleanedTranscript;
  return optimizedText;
}

bool SpeechTextEnvelope::hasUsableText() const {
  return !trimWhitespaceAndNewlines(effectiveText()).isEmpty();
}

SpeechTextEnvelope SpeechTextEnvelope::withTexts(std::optional<QString> optimized,
                                                 std::optional<QString> cleaned) const {
  SpeechTextEnvelope copy = *this;
  // An absent value keeps the field, while a present but empty string replaces it with empty text.
  if (optimized)
    copy.optimizedText = std::move(*optimized);
  if (cleaned)
    copy.cleanedTranscript = std::move(*cleaned);
  return copy;
}

QString SpeechTextEnvelope::toString() const {
  return QStringLiteral(
             "SpeechTextEnvelope(mode: %1, raw: %2, optimized: %3, cleaned: %4, "
             "segments: %5)")
      .arg(toText(mode), charsLabel(rawTranscript), charsLabel(optimizedText),
           charsLabel(cleanedTranscript))
      .arg(segments.size());
}

size_t qHash(const SpeechTextEnvelope& envelope, size_t seed) noexcept {
  seed = qHashMulti(seed, static_cast<int>(envelope.mode), envelope.rawTranscript,
                    envelope.optimizedText, envelope.cleanedTranscript, envelope.summary);
  // Each result seeds the next step, so the order of segments and to-dos affects the hash, in line
  // with the ordered comparison of operator==.
  seed = qHashRange(envelope.segments.begin(), envelope.segments.end(), seed);
  return qHashRange(envelope.todos.begin(), envelope.todos.end(), seed);
}

}  // namespace orvane

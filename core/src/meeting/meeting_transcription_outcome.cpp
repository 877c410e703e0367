/*
 * Judges, converts and reduces the result of a meeting transcription. The checks tell whether
 * there is text worth keeping, the envelope carries the result on to the minutes code, and the
 * label step rewrites it for users who want no speakers shown. None of these functions changes the
 * outcome it is given.
 */
#include "core/src/meeting/meeting_transcription_outcome.h"

#include <QStringList>
#include <algorithm>

#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {

bool isBlank(const QString& text) {
  return trimWhitespaceAndNewlines(text).isEmpty();
}

}  // namespace

bool MeetingTranscriptionOutcome::hasUsableText() const {
  // The choice depends on empty, not blank: a cleaned transcript of spaces is still the one
  // tested, and gives false even if the raw one has words.
  return !isBlank(cleanedTranscript.isEmpty() ? rawTranscript : cleanedTranscript);
}

bool MeetingTranscriptionOutcome::hasUsableContent() const {
  return hasUsableText() || std::any_of(segments.begin(), segments.end(),
                                        [](const SpeakerSegment& s) { return !isBlank(s.text); });
}

SpeechTextEnvelope MeetingTranscriptionOutcome::toEnvelope() const {
  SpeechTextEnvelope envelope;
  envelope.mode = RecordingMode::multiSpeaker;
  envelope.rawTranscript = rawTranscript;
  envelope.cleanedTranscript = cleanedTranscript;
  for (const SpeakerSegment& segment : segments)
    envelope.segments.append(
        MinutesSpeakerSegment{segment.speakerId, segment.text, segment.startTime, segment.endTime});
  return envelope;
}

QString MeetingTranscriptionOutcome::toString() const {
  const QString& text = cleanedTranscript.isEmpty() ? rawTranscript : cleanedTranscript;
  return QStringLiteral("MeetingTranscriptionOutcome(") + QString::number(segments.size()) +
         QStringLiteral(" segments, ") + QString::number(text.size()) + QStringLiteral(" chars)");
}

MeetingTranscriptionOutcome applyingSpeakerLabels(bool enabled,
                                                  const MeetingTranscriptionOutcome& outcome) {
  if (enabled)
    return outcome;
  QString text = outcome.rawTranscript;
  if (!outcome.segments.isEmpty()) {
    QStringList texts;
    // Only the texts are taken, so speaker ids and times are lost: segments "Hi" and "Bye" give
    // "Hi\nBye". Applying this to its own result changes nothing, since the raw transcript then
    // already holds the joined text.
    for (const SpeakerSegment& segment : outcome.segments)
      texts << segment.text;
    text = texts.join(u'\n');
  }
  return MeetingTranscriptionOutcome{text, text, {}};
}

}  // namespace orvane

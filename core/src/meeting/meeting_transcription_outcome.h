#pragma once

#include <QList>
#include <QString>

#include "core/src/history/speaker_segment.h"
#include "core/src/voice/speech_text_envelope.h"

namespace orvane {

// What the meeting transcription service answers: the continuous transcript, the
// speaker-labelled one ("<speaker>: <text>" per segment, or the plain text without segments)
// and the segments.
struct MeetingTranscriptionOutcome {
  QString rawTranscript;
  QString cleanedTranscript;
  QList<SpeakerSegment> segments;

  // The cleaned transcript (the raw one when the cleaned one is empty) is not blank.
  bool hasUsableText() const;
  // Usable text, or at least one segment whose text is not blank.
  bool hasUsableContent() const;
  // A meeting envelope of the transcripts and segments; no optimized text, summary or to-dos.
  SpeechTextEnvelope toEnvelope() const;

  // "MeetingTranscriptionOutcome(<n> segments, <n> chars)": lengths only.
  QString toString() const;

  bool operator==(const MeetingTranscriptionOutcome&) const = default;
};

// The outcome as stored for the user's speaker-label choice: unchanged when labels are on;
// otherwise no segments and, as both transcripts, the segment texts joined by line feeds (the
// raw transcript when there are no segments).
MeetingTranscriptionOutcome applyingSpeakerLabels(bool enabled,
                                                  const MeetingTranscriptionOutcome& outcome);

}  // namespace orvane

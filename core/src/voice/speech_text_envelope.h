#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/voice/minutes_speaker_segment.h"

namespace orvane {

// Speech text as it travels between recognition, polishing, the history and the meeting
// minutes. Treated as immutable: changes are copies (`withTexts`).
struct SpeechTextEnvelope {
  RecordingMode mode = RecordingMode::singleSpeaker;
  QString rawTranscript;      // what recognition returned
  QString optimizedText;      // the polished text (equal to the raw one for a fresh dictation)
  QString cleanedTranscript;  // a meeting's cleaned transcript; empty for dictation
  QList<MinutesSpeakerSegment> segments;  // a meeting's speaker segments
  QString summary;                        // the minutes' summary
  QStringList todos;                      // the minutes' to-dos

  // The text that is saved and delivered: for a meeting the cleaned transcript, or the raw one
  // when the cleaned one is empty; for dictation the optimized text alone (a blank polish is
  // not silently replaced by the unpolished words).
  QString effectiveText() const;
  // The effective text is not empty after trimming white space and line breaks.
  bool hasUsableText() const;

  // A copy with the given texts replaced, every other field kept.
  SpeechTextEnvelope withTexts(std::optional<QString> optimizedText,
                               std::optional<QString> cleanedTranscript = std::nullopt) const;

  // "SpeechTextEnvelope(mode: RecordingMode.singleSpeaker, raw: <n chars>, optimized: <n chars>,
  // cleaned: <n chars>, segments: <n>)": lengths only, transcripts never reach a log.
  QString toString() const;

  // Lists compare element by element, in order.
  bool operator==(const SpeechTextEnvelope&) const = default;
};

size_t qHash(const SpeechTextEnvelope& envelope, size_t seed = 0) noexcept;

}  // namespace orvane

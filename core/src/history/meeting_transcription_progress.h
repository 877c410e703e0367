#pragma once

#include <QList>
#include <QString>

#include "core/src/history/speaker_segment.h"

namespace orvane {

// The live progress of a streamed meeting transcription, kept per record for the screens and
// never stored: the text streamed so far, the completed segments and the events received.
struct MeetingTranscriptionProgress {
  QString text;
  QList<SpeakerSegment> segments;
  int events = 0;

  bool operator==(const MeetingTranscriptionProgress&) const = default;

  // "MeetingTranscriptionProgress(events: <n>, segments: <n>)".
  QString toString() const {
    return QStringLiteral("MeetingTranscriptionProgress(events: ") + QString::number(events) +
           QStringLiteral(", segments: ") + QString::number(segments.size()) + u')';
  }
};

}  // namespace orvane

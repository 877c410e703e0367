#pragma once

#include <QList>
#include <QString>
#include <QTimeZone>

#include "core/src/history/speaker_segment.h"
#include "core/src/util/instant.h"

namespace orvane {

// The plain-text export of a meeting transcript and the file name it is offered under.
class MeetingTranscriptExporter {
 public:
  // "[mm:ss-mm:ss] <speaker>: <text>" per segment with text left after trimming, joined by
  // line feeds, no final line break. Empty when no segment has text (nothing to save).
  static QString text(const QList<SpeakerSegment>& segments);

  // "<yyyy-MM-dd>-<title>.txt": the creation date in `zone` (the local zone by default), and
  // the title with characters that file systems refuse (/ \ : ? * " < > | and controls) as
  // "-", trimmed, at most 60 code points, without trailing dots and spaces, or
  // "meeting-transcript" when nothing is left.
  static QString suggestedFilename(Instant createdAt, const QString& title,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone());
};

}  // namespace orvane

#pragma once

#include <QList>
#include <QString>

#include "core/src/history/speaker_segment.h"

namespace orvane {

// A finished meeting transcription: the continuous transcript, the speaker-labelled one and
// the segments.
struct MeetingStreamResult {
  QString transcript;
  QString labelledTranscript;
  QList<SpeakerSegment> segments;

  bool operator==(const MeetingStreamResult&) const = default;
};

}  // namespace orvane

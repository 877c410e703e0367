#pragma once

#include <QList>
#include <QString>

#include "core/src/history/speaker_segment.h"

namespace orvane {

// The preview of a meeting stream after an event.
struct MeetingStreamProgress {
  QString text;
  QList<SpeakerSegment> segments;
  int eventCount = 0;

  bool operator==(const MeetingStreamProgress&) const = default;
};

}  // namespace orvane

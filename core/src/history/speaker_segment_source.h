#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// One transcript segment as the service sends it: the speaker as sent, the text, and the
// time range in milliseconds from the start of the recording.
struct SpeakerSegmentSource {
  QString speakerId;
  QString text;
  qint64 startMs = 0;
  qint64 endMs = 0;

  bool operator==(const SpeakerSegmentSource&) const = default;
};

}  // namespace orvane

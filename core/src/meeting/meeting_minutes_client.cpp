/*
 * Formats a transcribed envelope as the plain text minutes are made from, with mmss writing both
 * ends of each segment's time range.
 */
#include "core/src/meeting/meeting_minutes_client.h"

#include <QStringList>
#include <cmath>

namespace orvane {

QString MeetingMinutesClient::mmss(double seconds) {
  const double truncated = std::trunc(seconds);
  // NaN and infinity have no defined integer conversion, so they become 0, as negative times do.
  const qint64 whole =
      std::isfinite(truncated) && truncated > 0 ? static_cast<qint64>(truncated) : 0;
  // Minutes are not carried into hours: 3725 seconds gives "62:05".
  return QStringLiteral("%1:%2")
      .arg(whole / 60, 2, 10, QChar(u'0'))
      .arg(whole % 60, 2, 10, QChar(u'0'));
}

QString MeetingMinutesClient::minutesSource(const SpeechTextEnvelope& envelope) {
  if (envelope.segments.isEmpty())
    return envelope.cleanedTranscript.isEmpty() ? envelope.rawTranscript
                                                : envelope.cleanedTranscript;
  QStringList lines;
  for (const MinutesSpeakerSegment& segment : envelope.segments) {
    lines << u'[' + mmss(segment.start) + u'-' + mmss(segment.end) + QStringLiteral("] ") +
                 segment.speakerId + QStringLiteral(": ") + segment.text;
  }
  return lines.join(u'\n');
}

}  // namespace orvane

/*
 * Turns the service's segments into stored ones and renders them as text. Speaker labels are
 * normalised once, during the conversion, so labelledTranscript prints them as stored. The two
 * transcript functions prefer opposite sources: one uses the plain text only when there are no
 * segments, the other uses the segments only when the plain text is blank.
 */
#include "core/src/history/speaker_segments.h"

#include <QStringList>

namespace orvane {

QList<SpeakerSegment> speakerSegmentsFrom(const QList<SpeakerSegmentSource>& sources) {
  QList<SpeakerSegment> segments;
  segments.reserve(sources.size());
  for (const SpeakerSegmentSource& source : sources) {
    // id is not given, so its default initialiser makes one: converting the same sources twice
    // gives segments with different ids.
    segments.append(SpeakerSegment{
        .speakerId = normalizedSpeakerId(source.speakerId),
        .startTime = double(source.startMs) / 1000.0,
        .endTime = double(source.endMs) / 1000.0,
        .text = source.text,
    });
  }
  return segments;
}

QString normalizedSpeakerId(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return QStringLiteral("Speaker");
  if (trimmed.startsWith(QLatin1String("speaker"), Qt::CaseInsensitive))
    return trimmed;
  return QStringLiteral("Speaker ") + trimmed;
}

QString labelledTranscript(const QList<SpeakerSegment>& segments, const QString& plain) {
  if (segments.isEmpty())
    return plain;
  QStringList lines;
  lines.reserve(segments.size());
  for (const SpeakerSegment& segment : segments)
    lines << segment.speakerId + QStringLiteral(": ") + segment.text;
  return lines.join(u'\n');
}

QString continuousTranscript(const QString& plain, const QList<SpeakerSegment>& segments) {
  // Trimming serves the test only; the text is returned with its outer white space.
  if (!plain.trimmed().isEmpty())
    return plain;
  QStringList texts;
  texts.reserve(segments.size());
  for (const SpeakerSegment& segment : segments)
    texts << segment.text;
  return texts.join(u'\n');
}

}  // namespace orvane

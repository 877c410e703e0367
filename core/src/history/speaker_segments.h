#pragma once

#include <QList>
#include <QString>

#include "core/src/history/speaker_segment.h"
#include "core/src/history/speaker_segment_source.h"

namespace orvane {

// The service's transcript segments as stored segments and transcript texts. Pure functions.

// One segment per source, in order, none merged or dropped: a new id, the normalised speaker
// label, the times in seconds (1500 ms -> 1.5) and the text as sent.
QList<SpeakerSegment> speakerSegmentsFrom(const QList<SpeakerSegmentSource>& sources);

// The trimmed label; "Speaker" when blank; unchanged when it already begins with "speaker" in
// any case ("speaker_0", "Speaker 2"); otherwise "Speaker " before it ("0" -> "Speaker 0").
QString normalizedSpeakerId(const QString& text);

// "<speaker>: <text>" per segment, joined by line feeds; `plain` when there are no segments.
QString labelledTranscript(const QList<SpeakerSegment>& segments, const QString& plain);

// `plain` unless it is blank; then the segment texts joined by line feeds.
QString continuousTranscript(const QString& plain, const QList<SpeakerSegment>& segments);

}  // namespace orvane

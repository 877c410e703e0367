/*
 * Converts a transcription progress value into the texts and rows of the live transcript, keeping
 * nothing between calls. The three functions share one distinction: without completed segments
 * there are no rows and the placeholder text stands in, while with segments a pending row always
 * closes the list.
 */
#include "ui/features/meeting/meeting_streaming_rows.h"

#include "core/src/meeting/meeting_pending_text.h"

namespace orvane {

namespace {

// The pending row has no time yet.
constexpr const char* kPendingTime = "--:--";

}  // namespace

QString streamingStatusText(const MeetingTranscriptionProgress& progress, const AppL10n& l10n) {
  // Checked first, so the uploading message wins over the counts until an event has arrived.
  if (progress.events <= 0)
    return l10n.string(QStringLiteral("uiUploadingMeetingAudio"));
  // With 3 segments after 12 events the lookup receives 3 and 12; with no segments only the 12 is
  // passed.
  if (!progress.segments.isEmpty())
    return l10n.lookup(QStringLiteral("ui1DSegments2DUpdates"),
                       {{QStringLiteral("segmentCount"), qint64(progress.segments.size())},
                        {QStringLiteral("updateCount"), qint64(progress.events)}});
  return l10n.lookup(QStringLiteral("ui1DUpdatesIdentifyingSpeakers"),
                     {{QStringLiteral("updateCount"), qint64(progress.events)}});
}

QString streamingPlaceholderText(const MeetingTranscriptionProgress& progress,
                                 const AppL10n& l10n) {
  return progress.text.isEmpty() ? l10n.string(QStringLiteral("uiUploadingMeetingAudio"))
                                 : progress.text;
}

QList<SegmentRowContent> streamingRows(const MeetingTranscriptionProgress& progress,
                                       const AppL10n& l10n) {
  QList<SegmentRowContent> rows;
  if (progress.segments.isEmpty())
    return rows;
  // One more than the segments, for the pending row.
  rows.reserve(progress.segments.size() + 1);
  for (const SpeakerSegment& segment : progress.segments)
    rows.append(SegmentRowContent{segment.timeRangeLabel(), l10n.speakerLabel(segment.speakerId),
                                  segment.text});
  // The text runs on from the last segment, usually after a space.
  const QString pending = meetingPendingText(progress).trimmed();
  // The empty speaker leaves room for the spinner, and the two closing flags mark the row as
  // pending and muted. Text made up of spaces alone is empty after trimming and gives way to the
  // waiting message.
  rows.append(SegmentRowContent{
      QString::fromLatin1(kPendingTime), QString(),
      pending.isEmpty() ? l10n.string(QStringLiteral("meetingPendingText")) : pending, true, true});
  return rows;
}

}  // namespace orvane

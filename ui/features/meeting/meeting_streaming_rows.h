#pragma once

#include <QList>
#include <QString>

#include "core/src/history/meeting_transcription_progress.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// One row of the live transcript: the time range, the speaker (a spinner in its place while
// pending), the text, and whether its texts are dimmed.
struct SegmentRowContent {
  QString time;
  QString speaker;
  QString body;
  bool pending = false;
  bool muted = false;

  bool operator==(const SegmentRowContent&) const = default;
};

// The status line of a streamed transcription: uploading before the first event, then the
// counts of segments and updates, or of updates alone while no speaker is identified yet.
QString streamingStatusText(const MeetingTranscriptionProgress& progress, const AppL10n& l10n);

// The text shown in place of rows while there is no completed segment: the streamed text so
// far, or the uploading message.
QString streamingPlaceholderText(const MeetingTranscriptionProgress& progress, const AppL10n& l10n);

// One row per completed segment, then the pending row with the text no segment holds yet (or
// the waiting message). Empty while there is no completed segment.
QList<SegmentRowContent> streamingRows(const MeetingTranscriptionProgress& progress,
                                       const AppL10n& l10n);

}  // namespace orvane

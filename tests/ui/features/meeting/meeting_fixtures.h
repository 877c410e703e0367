#pragma once

#include <QString>

#include "core/src/history/history_record.h"
#include "core/src/history/meeting_transcription_progress.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/settings/lumeth_ui_language.h"

// Meeting records and live progress for the meeting page's tests and screenshots.
namespace orvane::test::meeting {

// A meeting record with a fixed id, `minutesAgo` before the reference time.
HistoryRecord meetingRecord(const QString& id, MeetingTranscriptionStatus status,
                            double durationSeconds = 1834, qint64 minutesAgo = 10);
// A dictation record with a fixed id.
HistoryRecord dictationRecord(const QString& id);

// A segment of a live transcription.
SpeakerSegment liveSegment(const QString& speaker, double start, double end, const QString& text);

// A bilingual meeting of three speakers being transcribed: four finished segments in Chinese
// and English, the streamed text running on past them, and nine update events.
MeetingTranscriptionProgress bilingualProgress();

// The history's records as the state carries them.
void setHistory(OrvaneCoordinatorState& state, QList<HistoryRecord> records);
// The progress map with one entry.
void setProgress(OrvaneCoordinatorState& state, const QString& id,
                 MeetingTranscriptionProgress progress);

}  // namespace orvane::test::meeting

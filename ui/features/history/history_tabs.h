#pragma once

#include <QList>
#include <QString>

#include "core/src/history/history_record.h"

namespace orvane {

// The tabs of the record detail view, in strip order.
enum class HistoryTab { polished, transcript, summary, todos, raw };

// "polished", "transcript", "summary", "todos", "raw".
QString historyTabId(HistoryTab tab);
// The tab's own title key (uiPolished, uiTranscript, uiMeetingMinutes, uiTodos, uiRaw).
QString historyTabTitleKey(HistoryTab tab);

// A dictation: polished, raw. A meeting: transcript, summary, todos, raw.
QList<HistoryTab> historyTabsFor(const HistoryRecord& record);

// The refined text is exactly the raw one.
bool polishedTabIsTranscript(const HistoryRecord& record);
// The tab's title key; a polished tab whose text is the raw transcript is titled uiTranscript.
QString tabTitleKey(const HistoryRecord& record, HistoryTab tab);
// polished for a dictation; a meeting opens on its summary when the minutes are complete and
// not empty, else on its transcript.
HistoryTab defaultTabFor(const HistoryRecord& record);

// Not editing, with a recording, and neither transcription nor minutes running.
bool canRetranscribe(const HistoryRecord& record, bool editing);
// A completed transcription with at least one segment.
bool canExportTranscript(const HistoryRecord& record);
// A meeting that kept its transcript and minutes when transcribing it again failed: completed,
// with that failure stored beside them.
bool keptTranscriptAfterFailure(const HistoryRecord& record);
// The draft and the baseline differ once both are trimmed of white space.
bool hasUnsavedChange(const QString& baseline, const QString& draft);

}  // namespace orvane

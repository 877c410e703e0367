#pragma once

#include <QString>

#include "core/src/history/history_record.h"

namespace orvane {

// A meeting record that holds the transcript of an earlier transcription: a raw or cleaned
// transcript, or a segment, that is not blank. A meeting gets its texts only with a completed
// transcription, so this is a meeting that was transcribed before.
bool holdsMeetingTranscript(const HistoryRecord& record);

// The record after a transcription of it failed with `error` (a stored error text). A meeting
// that holds a transcript keeps it: it stays `completed`, with `error` said beside it, and keeps
// its minutes as they are. Any other record becomes `failed` with `error`, a meeting's minutes
// not started.
HistoryRecord withTranscriptionFailure(HistoryRecord record, const QString& error);

}  // namespace orvane

#pragma once

#include <QList>

#include "core/src/history/history_record.h"

namespace orvane {

// The records after a repair, and whether any changed.
struct HistoryRecoveryOutcome {
  QList<HistoryRecord> records;
  bool changed = false;

  bool operator==(const HistoryRecoveryOutcome&) const = default;
};

// Work that an ended process left running: a transcription still `transcribing` (a meeting's,
// or a failed dictation's second try) becomes `failed` with
// "meetingTranscriptionInterruptedMessage", except that a meeting holding the transcript of an
// earlier transcription keeps it, `completed` with that error beside it; a meeting's minutes
// still `generating` become `failed` with "meetingMinutesInterruptedMessage". A meeting that
// an earlier version left `failed` with its transcript still in it is `completed` again (with
// its error), and so are its minutes when it holds a summary or to-dos. Everything else, the
// ids and the order stay. Pure.
HistoryRecoveryOutcome recoverInterruptedWork(const QList<HistoryRecord>& records);

}  // namespace orvane

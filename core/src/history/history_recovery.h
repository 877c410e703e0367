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
// "meetingTranscriptionInterruptedMessage", a meeting's minutes still `generating` become
// `failed` with "meetingMinutesInterruptedMessage". Everything else, the ids and the order
// stay. Pure.
HistoryRecoveryOutcome recoverInterruptedWork(const QList<HistoryRecord>& records);

}  // namespace orvane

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

// Meetings that an ended process left running: a transcription still `transcribing` becomes
// `failed` with "meetingTranscriptionInterruptedMessage", minutes still `generating` become
// `failed` with "meetingMinutesInterruptedMessage". Everything else, the ids and the order
// stay. Pure.
HistoryRecoveryOutcome recoverInterruptedWork(const QList<HistoryRecord>& records);

}  // namespace orvane

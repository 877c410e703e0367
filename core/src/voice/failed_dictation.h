#pragma once

#include <QString>

#include "core/src/history/history_record.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// A dictation whose recognition failed is kept: its recording and a record that says why, so
// that the person can have it transcribed again from the history. The record is a dictation
// (single speaker) with empty texts and the transcription status `failed`, in the same stored
// form as every other record.
HistoryRecord failedDictationRecord(const QString& audioPath, double durationSeconds,
                                    Instant createdAt, const QString& failure);

// How a failure shown to the person is kept in a record, arguments included, so that the
// screens say it again in the current language (storedMessageText).
QString storedFailureText(const LocalizedMessage& message);

}  // namespace orvane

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

// How a failure shown to the person is kept in a record: a message key when it needs no
// arguments (the screens show it in the current language), a literal message's text, or
// nothing for a keyed message with arguments (the screens then say that transcription failed).
QString storedFailureText(const LocalizedMessage& message);

}  // namespace orvane

#pragma once

#include <ostream>

#include "core/src/history/history_record.h"
#include "core/src/util/json_qt.h"

namespace orvane {

// Failed expectations show records as their JSON, not as bytes.
inline void PrintTo(const HistoryRecord& record, std::ostream* os) {
  *os << record.toJson().dump(2);
}

namespace test {

// 2024-06-10T06:13:20Z
inline constexpr Instant kJune10 = instantFromMicros(1'718'000'000'000'000LL);

// A dictation with only what a new one needs.
inline HistoryRecord dictation(
    QString id = QStringLiteral("0D9D8C53-8E2B-4A51-9E0C-6B3F2A1D4C5E")) {
  HistoryRecord record{.id = std::move(id), .createdAt = kJune10};
  record.rawTranscript = QStringLiteral("hello world");
  record.optimizedText = QStringLiteral("Hello world.");
  return record;
}

// Dictation number `n` (its id holds the number), with `text` and the number as its text.
inline HistoryRecord numberedDictation(int n, const char* text = "said") {
  HistoryRecord made =
      dictation(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')));
  made.optimizedText = QString::fromUtf8(text) + QString::number(n);
  return made;
}

// `count` dictations of a history used for a while, newest first.
inline QList<HistoryRecord> earlierDictations(int count, const char* text) {
  QList<HistoryRecord> records;
  for (int n = count; n >= 1; --n)
    records.append(numberedDictation(n, text));
  return records;
}

// A meeting whose transcription is done.
inline HistoryRecord meeting(QString id = QStringLiteral("6F1C9A52-3B7E-4D2A-9C1E-2A4B5C6D7E8F")) {
  HistoryRecord record{
      .id = std::move(id), .createdAt = kJune10, .mode = RecordingMode::multiSpeaker};
  record.rawTranscript = QStringLiteral("大家好 hello");
  record.cleanedTranscript = QStringLiteral("大家好，hello。");
  return record;
}

}  // namespace test
}  // namespace orvane

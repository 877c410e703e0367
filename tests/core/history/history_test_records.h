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

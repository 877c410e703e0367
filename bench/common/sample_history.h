/*
 * Builds a list of dictation records in which the creation time, transcript and audio path all
 * follow from the index, so equal counts give equal histories in every run.
 */
#pragma once

#include <QList>
#include <chrono>

#include "core/src/history/history_record.h"
#include "tests/support/fake_clock.h"

namespace orvane::bench {

// `count` dictation records with transcripts of a realistic length, a second apart.
inline QList<HistoryRecord> sampleHistory(qsizetype count) {
  QList<HistoryRecord> records;
  records.reserve(count);
  for (qsizetype i = 0; i < count; ++i) {
    HistoryRecord record;
    record.createdAt = test::FakeClock::kDefaultStart + std::chrono::seconds(i);
    record.rawTranscript = QStringLiteral("meeting budget review next week 会议 预算 %1").arg(i);
    // Four copies joined without a separator, so it grows along with the transcript.
    record.optimizedText = record.rawTranscript.repeated(4);
    record.audioFilePath = QStringLiteral("/data/recordings/singleSpeaker-%1.wav").arg(i);
    record.audioDurationSeconds = 4.5;
    records << record;
  }
  return records;
}

}  // namespace orvane::bench

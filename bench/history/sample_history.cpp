/*
 * Builds a reproducible history by drawing every text and duration from one seeded generator,
 * record after record. Because the draws are sequential, a shorter history has the same content as
 * the start of a longer one, and an added or reordered draw changes everything after it.
 */
#include "bench/history/sample_history.h"

#include <QRandomGenerator>

#include "bench/common/sample_text.h"

namespace orvane::bench {

namespace {

using namespace std::chrono_literals;

// Three dictations to one meeting; every fifth record edited once.
HistoryRecord record(QRandomGenerator& random, int index) {
  const bool meeting = index % 4 == 0;
  // Records run oldest first, 61 seconds apart: index 60 lies 61 minutes after index 0.
  HistoryRecord r{
      .createdAt = instantFromMicros(1'700'000'000'000'000LL + qint64(index) * 61'000'000),
      .mode = meeting ? RecordingMode::multiSpeaker : RecordingMode::singleSpeaker};
  r.rawTranscript = sampleText(random, 200);
  r.optimizedText = meeting ? QString() : sampleText(random, 200);
  if (meeting) {
    r.cleanedTranscript = sampleText(random, 400);
    for (int i = 0; i < 6; ++i) {
      // Starts stay in order because the step of 7.25 s exceeds the jitter of under 3 s, yet
      // segments may overlap: the first can end near 10 s while the second may start at 7.25 s.
      const double start = i * 7.25 + random.bounded(3.0);
      r.segments.append(SpeakerSegment{.speakerId = QStringLiteral("Speaker %1").arg(i % 3 + 1),
                                       .startTime = start,
                                       .endTime = start + 1.0 + random.bounded(6.0),
                                       .text = sampleText(random, 60)});
    }
    r.meetingTitle = QStringLiteral("Weekly sync 周会");
    r.meetingMinutesStatus = MeetingMinutesStatus::completed;
    r.meetingMinutesTemplate = QStringLiteral("actions");
    r.summary = sampleText(random, 150);
    r.todos = {QStringLiteral("Send the budget"), QStringLiteral("整理会议纪要")};
  }
  r.audioFilePath =
      QStringLiteral("/home/ana/.local/share/Orvane/Recordings/rec-%1.wav").arg(index);
  r.audioDurationSeconds = 1.5 + random.bounded(300.0);
  r.upload.state = ContentUploadState::uploaded;
  r.upload.markUploaded(ContentTextKind::asrRaw, 0);
  r.upload.markUploaded(ContentTextKind::polished, 0);
  r.upload.attempts = 1;
  // The edit follows the upload marks, so it is newer than what they cover. Index 20 is both a
  // meeting and edited; if no edited record comes back, the original stays.
  if (index % 5 == 0) {
    if (auto edited = r.withUserEdit(r.createdAt + 3min, 4200ms, sampleText(random, 120)))
      r = *std::move(edited);
  }
  return r;
}

}  // namespace

QList<HistoryRecord> sampleHistory(int count) {
  QRandomGenerator random(42);
  QList<HistoryRecord> records;
  records.reserve(count);
  for (int i = 0; i < count; ++i)
    records.append(record(random, i));
  return records;
}

}  // namespace orvane::bench

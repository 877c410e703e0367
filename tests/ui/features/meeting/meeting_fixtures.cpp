/*
 * Builds plain values for the meeting page: history records dated back from the fixtures'
 * reference time, and live progress made of speaker segments. The two setters then wrap such
 * values in the shared containers that the coordinator state holds. A record and its progress are
 * tied by the id alone, so the same id has to go to meetingRecord and setProgress. Nothing is kept
 * between calls.
 */
#include "tests/ui/features/meeting/meeting_fixtures.h"

#include "tests/support/ui/ui_fixtures.h"

namespace orvane::test::meeting {

HistoryRecord meetingRecord(const QString& id, MeetingTranscriptionStatus status,
                            double durationSeconds, qint64 minutesAgo) {
  HistoryRecord record;
  record.id = id;
  // Negated because the helper counts forward from the reference time: 10 minutes ago becomes -10.
  record.createdAt = fixtures::minutesFromReference(-minutesAgo);
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = QStringLiteral("Roadmap review");
  record.meetingTranscriptionStatus = status;
  record.audioDurationSeconds = durationSeconds;
  return record;
}

HistoryRecord dictationRecord(const QString& id) {
  HistoryRecord record;
  record.id = id;
  record.createdAt = fixtures::minutesFromReference(-1);
  record.mode = RecordingMode::singleSpeaker;
  record.rawTranscript = QStringLiteral("Send the draft to Lena.");
  return record;
}

SpeakerSegment liveSegment(const QString& speaker, double start, double end, const QString& text) {
  SpeakerSegment segment;
  segment.speakerId = speaker;
  segment.startTime = start;
  segment.endTime = end;
  segment.text = text;
  return segment;
}

MeetingTranscriptionProgress bilingualProgress() {
  MeetingTranscriptionProgress progress;
  progress.segments = {
      liveSegment(QStringLiteral("Speaker 1"), 0.6, 12.4,
                  QStringLiteral("Thanks for joining. Today we decide the beta date and who "
                                 "writes the release notes.")),
      liveSegment(
          QStringLiteral("Speaker 2"), 13.1, 27.8,
          QStringLiteral("我这边测试还剩两个问题，周三之前可以修完，所以下周一发布没问题。")),
      liveSegment(QStringLiteral("Speaker 3"), 28.5, 41.0,
                  QStringLiteral("Then Monday it is. I'll draft the notes in English and Chinese "
                                 "and share them on Friday.")),
      liveSegment(QStringLiteral("Speaker 2"), 41.6, 75.4,
                  QStringLiteral("好的，客服那边我来同步，发布前一天再确认一次。")),
  };
  // The streamed text begins with the segments' texts joined without a separator. The sentence
  // added after the loop is then what runs on past them.
  for (const SpeakerSegment& segment : progress.segments)
    progress.text += segment.text;
  progress.text += QStringLiteral(" One more thing about the pricing page");
  progress.events = 9;
  return progress;
}

void setHistory(OrvaneCoordinatorState& state, QList<HistoryRecord> records) {
  state.history = SharedList<HistoryRecord>::of(std::move(records));
}

void setProgress(OrvaneCoordinatorState& state, const QString& id,
                 MeetingTranscriptionProgress progress) {
  // Starts from an empty map, so a second call replaces the earlier entry instead of adding to it.
  MeetingTranscriptionProgressMap map;
  map.insert(id, std::move(progress));
  state.meetingTranscriptionProgress = Shared<MeetingTranscriptionProgressMap>::of(std::move(map));
}

}  // namespace orvane::test::meeting

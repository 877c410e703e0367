#include "tests/ui/features/history/history_fixtures.h"

#include <ctime>

namespace orvane::test::history {

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
  qputenv("TZ", zone);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (had_)
    qputenv("TZ", old_);
  else
    qunsetenv("TZ");
  tzset();
}

Instant localInstant(QDate date, QTime time) {
  return instantFromDateTime(QDateTime(date, time, Qt::LocalTime));
}

HistoryRecord dictation(const QString& id, Instant createdAt, const QString& raw,
                        const QString& polished) {
  HistoryRecord record;
  record.id = id;
  record.createdAt = createdAt;
  record.mode = RecordingMode::singleSpeaker;
  record.rawTranscript = raw;
  record.optimizedText = polished;
  record.audioDurationSeconds = 6;
  return record;
}

HistoryRecord meeting(const QString& id, Instant createdAt) {
  HistoryRecord record;
  record.id = id;
  record.createdAt = createdAt;
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = QStringLiteral("Launch review");
  record.segments = {
      SpeakerSegment{QStringLiteral("s1"), QStringLiteral("Speaker 1"), 0, 12.5,
                     QStringLiteral("We ship the beta on Friday.")},
      SpeakerSegment{QStringLiteral("s2"), QStringLiteral("Speaker 2"), 12.5, 31,
                     QStringLiteral(" Then QA signs off Thursday. ")},
  };
  record.rawTranscript = QStringLiteral("We ship the beta on Friday. Then QA signs off Thursday.");
  record.cleanedTranscript = record.rawTranscript;
  record.meetingMinutesStatus = MeetingMinutesStatus::completed;
  record.summary = QStringLiteral("Beta ships Friday after QA sign-off.");
  record.todos = {QStringLiteral("Speaker 2: sign off QA"), QStringLiteral("Ship the beta")};
  record.audioFilePath = QStringLiteral("/tmp/recordings/") + id + QStringLiteral(".m4a");
  record.audioDurationSeconds = 31;
  return record;
}

HistoryRecord transcribingMeeting(const QString& id, Instant createdAt) {
  HistoryRecord record = meeting(id, createdAt);
  record.segments.clear();
  record.rawTranscript.clear();
  record.cleanedTranscript.clear();
  record.summary.clear();
  record.todos.clear();
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  return record;
}

AgentAnswer answer(const QString& id, Instant createdAt, const QString& question,
                   const QString& text) {
  AgentAnswer result;
  result.id = id;
  result.request.transcript = question;
  result.text = text;
  result.mode = agent_modes::direct;
  result.status = AnswerStatus::completed;
  result.createdAt = createdAt;
  result.updatedAt = createdAt;
  return result;
}

}  // namespace orvane::test::history

#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "core/src/agent/agent_answer.h"
#include "core/src/history/history_record.h"
#include "core/src/util/instant.h"

// Records, answers and local times for the history screen's tests.
namespace orvane::test::history {

// Sets TZ for the scope (the feed's local days follow the system zone) and restores it.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  QByteArray old_;
  bool had_ = false;
};

// The instant of a local wall time in the current zone.
Instant localInstant(QDate date, QTime time);

// A dictation with a polished text that differs from its raw text.
HistoryRecord dictation(const QString& id, Instant createdAt, const QString& raw,
                        const QString& polished);
// A completed meeting with two speakers' segments, a summary and two to-dos.
HistoryRecord meeting(const QString& id, Instant createdAt);
// A meeting still being transcribed, no segments yet.
HistoryRecord transcribingMeeting(const QString& id, Instant createdAt);
// A finished answer to a question.
AgentAnswer answer(const QString& id, Instant createdAt, const QString& question,
                   const QString& text);

// A realistic history over three days before `now` (today, yesterday, four days back), in the
// language's words: dictations, meetings with speakers and minutes, one being transcribed, one
// failed. Newest first, as the coordinator keeps it.
QList<HistoryRecord> realisticHistory(bool chinese, Instant now);
// Two finished answers of the agent, today and yesterday.
QList<AgentAnswer> realisticAnswers(bool chinese, Instant now);

}  // namespace orvane::test::history

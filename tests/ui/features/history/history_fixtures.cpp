/*
 * Builds the canned data that history tests feed to the code they check, and switches the process
 * time zone for a scope. The small builders each fill one record or answer, and the two bilingual
 * lists start from those builders and override fields afterwards. Instants come either from the
 * caller's `now` or from a local wall time. A wall time is read in whatever zone TZ names at that
 * moment, so a ScopedTimeZone has to exist before localInstant is called.
 */
#include "tests/ui/features/history/history_fixtures.h"

#include <ctime>

namespace orvane::test::history {

// Both members read TZ before the body overwrites it. had_ is needed because qgetenv returns an
// empty array for an unset variable as well as for an empty one.
ScopedTimeZone::ScopedTimeZone(const char* zone)
    : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
  qputenv("TZ", zone);
  // The C library caches the zone, so tzset makes it read the new TZ. Without it, later local
  // conversions could still use the previous zone.
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // An unset TZ means the system's default zone, while an empty one does not, so a variable that
  // was absent must be removed rather than set to an empty value.
  if (had_)
    qputenv("TZ", old_);
  else
    qunsetenv("TZ");
  tzset();
}

// The zone is applied during the conversion: 12:00 on 2025-03-14 becomes 11:00 UTC under
// Europe/Berlin, but 04:00 UTC under Asia/Shanghai.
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

// Sets the minutes status but not the transcription status, which keeps the record's default;
// tests that need another one assign it themselves.
HistoryRecord meeting(const QString& id, Instant createdAt) {
  HistoryRecord record;
  record.id = id;
  record.createdAt = createdAt;
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = QStringLiteral("Launch review");
  // The second text has a space at each end on purpose: copy tests use it to tell output that
  // trims segments from output that keeps them. The shared boundary of 12.5 seconds also shows how
  // fractions are cut, since both sides print as 00:12.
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
  // The speaker prefix in the first to-do lets the copy tests check that it is dropped, giving "-
  // sign off QA".
  record.todos = {QStringLiteral("Speaker 2: sign off QA"), QStringLiteral("Ship the beta")};
  record.audioFilePath = QStringLiteral("/tmp/recordings/") + id + QStringLiteral(".m4a");
  record.audioDurationSeconds = 31;
  return record;
}

// Starts from a finished meeting and clears every text that transcription or minutes would yield.
// The title, audio path and duration stay. A text field added to meeting() must be cleared here
// too.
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

namespace {

// Counts a day as 24 hours, so before(now, 1, 5, 30) is 29 hours 30 minutes earlier. Which
// calendar day that falls on depends on the time of `now`: 25 minutes before 00:10 is already
// yesterday.
Instant before(Instant now, int days, int hours, int minutes) {
  return now - std::chrono::hours(24 * days + hours) - std::chrono::minutes(minutes);
}

SpeakerSegment segment(const char* speaker, double start, double end, const QString& text) {
  SpeakerSegment result;
  result.speakerId = QString::fromLatin1(speaker);
  result.startTime = start;
  result.endTime = end;
  result.text = text;
  return result;
}

}  // namespace

QList<HistoryRecord> realisticHistory(bool chinese, Instant now) {
  // Both literals are read as UTF-8, which the Chinese texts need.
  const auto t = [chinese](const char* en, const char* zh) {
    return QString::fromUtf8(chinese ? zh : en);
  };
  HistoryRecord reply = dictation(
      "d-reply", before(now, 0, 0, 25),
      t("thanks for the update I will review the draft tonight and send comments tomorrow",
        "谢谢更新 我今晚看一下草稿 明天给你反馈"),
      t("Thanks for the update. I'll review the draft tonight and send comments tomorrow.",
        "谢谢更新，我今晚看一下草稿，明天给你反馈。"));
  HistoryRecord review = meeting("m-review", before(now, 0, 1, 10));
  review.meetingTitle = t("Launch review", "发布评审会");
  // Each segment starts where the one before ends, and the last end, 78.5, matches the audio
  // duration set below.
  review.segments = {
      segment("Speaker 1", 0, 14.2,
              t("Let's confirm the launch date. Are we still on track for Friday?",
                "我们确认一下发布日期，周五还能按计划上线吗？")),
      segment("Speaker 2", 14.2, 39.8,
              t("Yes, the beta build is ready. QA needs one more day for the payment flow.",
                "可以，测试版已经准备好了，支付流程还需要测试一天。")),
      segment("Speaker 3", 39.8, 61,
              t("I'll update the release notes and the help center article by Thursday.",
                "我周四前更新发布说明和帮助中心文章。")),
      segment("Speaker 1", 61, 78.5,
              t("Great. Then we ship Friday morning and watch the dashboards together.",
                "好的，那我们周五上午发布，一起盯一下数据面板。")),
  };
  // meeting() filled the transcript with its own two sentences, so it is rebuilt from the new
  // segments. Each text adds one space after it, and the final trim removes the last.
  review.rawTranscript.clear();
  for (const SpeakerSegment& s : review.segments)
    review.rawTranscript += s.text + u' ';
  review.rawTranscript = review.rawTranscript.trimmed();
  review.cleanedTranscript = review.rawTranscript;
  review.summary =
      t("Key conclusions: 1. Launch stays on Friday morning. 2. QA finishes the "
        "payment flow on Thursday. Action items: 1. Update release notes. 2. Watch "
        "the dashboards after launch.",
        "关键结论：1. 周五上午按计划发布。2. 支付流程周四测试完成。行动项：1. 更新发布说明。"
        "2. 发布后一起关注数据面板。");
  review.todos = {t("Speaker 2: finish QA of the payment flow", "Speaker 2：完成支付流程测试"),
                  t("Update the release notes", "更新发布说明"),
                  t("Watch the dashboards after launch", "发布后关注数据面板")};
  review.audioDurationSeconds = 78.5;

  HistoryRecord standup = transcribingMeeting("m-standup", before(now, 0, 3, 0));
  standup.meetingTitle.clear();
  HistoryRecord groceries =
      dictation("d-list", before(now, 1, 2, 0),
                t("milk eggs spinach and coffee beans", "牛奶 鸡蛋 菠菜 咖啡豆"),
                t("Milk, eggs, spinach and coffee beans.", "牛奶、鸡蛋、菠菜和咖啡豆。"));
  HistoryRecord note = dictation(
      "d-note", before(now, 1, 5, 30),
      t("remind the team that the office is closed on monday", "提醒大家周一办公室不开门"),
      t("Reminder: the office is closed on Monday.", "提醒：周一办公室不开门。"));
  HistoryRecord interview = meeting("m-interview", before(now, 4, 1, 0));
  interview.meetingTitle = t("Customer interview", "客户访谈");
  interview.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  // Holds a message key, not a readable sentence; it has to be resolved to the user's language
  // before display.
  interview.meetingTranscriptionError = QStringLiteral("uiTranscriptionFailed");
  interview.segments.clear();
  interview.summary.clear();
  interview.todos.clear();
  interview.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  HistoryRecord idea = dictation(
      "d-idea", before(now, 4, 3, 0),
      t("idea add keyboard shortcuts to the export menu", "想法 给导出菜单加快捷键"),
      t("Idea: add keyboard shortcuts to the export menu.", "想法：给导出菜单加快捷键。"));
  // The order is written by hand, from 25 minutes to 99 hours back. Nothing sorts it, so a new
  // record must be placed by its age.
  return {reply, review, standup, groceries, note, interview, idea};
}

QList<AgentAnswer> realisticAnswers(bool chinese, Instant now) {
  const auto t = [chinese](const char* en, const char* zh) {
    return QString::fromUtf8(chinese ? zh : en);
  };
  AgentAnswer weather =
      answer("a-weather", before(now, 0, 0, 50),
             t("Will it rain in Lisbon tomorrow?", "明天里斯本会下雨吗？"),
             t("Light rain is expected in the afternoon, around 60 percent chance.",
               "预计明天下午有小雨，降雨概率约 60%。"));
  // answer() sets the direct mode, so this one is switched to give the list both modes.
  weather.mode = agent_modes::web;
  AgentAnswer units = answer("a-units", before(now, 1, 1, 0),
                             t("How many ounces are in a kilogram?", "一千克等于多少盎司？"),
                             t("One kilogram is about 35.27 ounces.", "一千克约等于 35.27 盎司。"));
  return {weather, units};
}

}  // namespace orvane::test::history

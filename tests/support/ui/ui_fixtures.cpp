/*
 * Builds sample records, entries, answers, toasts and permission states for tests of the user
 * interface, with most texts in English or Chinese as asked. Times count from one fixed reference
 * instant instead of the clock, so ages and due times come out the same on each run. Small helpers
 * choose the language and make ids and segments; the public functions assemble them into lists
 * that cover the different states a screen can show.
 */
#include "tests/support/ui/ui_fixtures.h"

#include <QUuid>

#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/util/wire_enum.h"

namespace orvane::test::fixtures {
namespace {

using std::chrono::minutes;

// Any language other than zhHans falls back to English in these fixtures.
bool chinese(LumethUILanguage language) {
  return language == LumethUILanguage::zhHans;
}

// Both literals are read as UTF-8, which the Chinese text needs.
QString pick(LumethUILanguage language, const char* en, const char* zh) {
  return chinese(language) ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

// Ids are random and differ from one call to the next, so a test must take an id from the fixture
// it holds, not from a second call.
QString newId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

SpeakerSegment segment(const char* speaker, double start, double end, const QString& text) {
  SpeakerSegment s;
  s.speakerId = QString::fromLatin1(speaker);
  s.startTime = start;
  s.endTime = end;
  s.text = text;
  return s;
}

struct DictationText {
  const char* en;
  const char* zh;
};

// The first text is also the one that dictation() uses alone. Each entry needs an age at the same
// index in kDictationAges.
const DictationText kDictations[] = {
    {"Thanks for the quick turnaround on the draft. I've left two comments on the pricing "
     "section; otherwise it's good to send to the client on Monday.",
     "谢谢你这么快把初稿发过来。我在定价部分留了两条批注，其他没问题，周一可以发给客户。"},
    {"Remind the team that the design review moved to Thursday at 10, in the big meeting room.",
     "提醒一下大家，设计评审改到周四上午十点，在大会议室。"},
    {"Can you check whether the build on the release branch still fails after the dependency "
     "update? If it does, let's pin the old version for now.",
     "帮忙看一下依赖更新之后，发布分支的构建是不是还失败。如果还失败，先把旧版本固定住。"},
    {"Grocery list: oat milk, two lemons, coffee beans, and something for Saturday's dinner.",
     "购物清单：燕麦奶、两个柠檬、咖啡豆，再买点周六晚饭的菜。"},
};

// Minutes before the reference time: 4, 95, then 26 and 49 hours, so the list spans several days.
// dictations() loops over the texts and indexes this table, so it must be at least as long as
// kDictations.
const qint64 kDictationAges[] = {4, 95, 60 * 26, 60 * 49};

}  // namespace

// Given in UTC, so the instant does not depend on the time zone of the machine.
Instant referenceTime() {
  return instantFromDateTime(QDateTime(QDate(2025, 3, 14), QTime(15, 7), Qt::UTC));
}

// Negative offsets lie in the past: -45 gives 14:22 for the reference time of 15:07.
Instant minutesFromReference(qint64 offset) {
  return referenceTime() + minutes(offset);
}

// `minutesAgo` is counted backwards, so a positive number gives a record older than the reference
// time. The raw and the optimized text are the same.
HistoryRecord dictation(LumethUILanguage language, qint64 minutesAgo) {
  const DictationText& text = kDictations[0];
  HistoryRecord record;
  record.createdAt = minutesFromReference(-minutesAgo);
  record.mode = RecordingMode::singleSpeaker;
  record.optimizedText = pick(language, text.en, text.zh);
  record.rawTranscript = record.optimizedText;
  record.audioDurationSeconds = 12.4;
  return record;
}

QList<HistoryRecord> dictations(LumethUILanguage language) {
  QList<HistoryRecord> records;
  for (std::size_t i = 0; i < std::size(kDictations); ++i) {
    // Starts from the single dictation for its time and mode, then replaces the text and the
    // duration.
    HistoryRecord record = dictation(language, kDictationAges[i]);
    record.optimizedText = pick(language, kDictations[i].en, kDictations[i].zh);
    record.rawTranscript = record.optimizedText;
    // Gives each row its own length: 6.5, 10.5, 14.5 and 18.5 seconds.
    record.audioDurationSeconds = 6.5 + 4 * double(i);
    records.append(record);
  }
  return records;
}

HistoryRecord threeSpeakerMeeting(LumethUILanguage language) {
  HistoryRecord record;
  record.createdAt = minutesFromReference(-45);
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = pick(language, "Q2 launch planning", "第二季度发布规划");
  // Four segments from three speakers, as Speaker 1 talks twice. They are in time order without
  // overlap, and the last ends at 63.0 seconds, which is also the record's audio duration; keep
  // the two in step when changing either.
  record.segments = {
      segment("Speaker 1", 0.8, 14.2,
              pick(language,
                   "Let's start with the launch date. Marketing wants the twelfth, which gives "
                   "us two weeks for the store review.",
                   "我们先定发布日期。市场部希望定在十二号，这样商店审核还有两周时间。")),
      segment("Speaker 2", 14.9, 31.5,
              pick(language,
                   "Two weeks is tight if the review asks for changes. I'd plan a buffer of "
                   "three or four days.",
                   "如果审核要求修改，两周会比较紧张。我建议预留三到四天的缓冲。")),
      segment("Speaker 3", 32.0, 47.6,
              pick(language,
                   "Support needs the help articles a week before launch, in English and "
                   "Chinese.",
                   "客服需要在发布前一周拿到中英文的帮助文档。")),
      segment("Speaker 1", 48.3, 63.0,
              pick(language, "Agreed. Let's lock the twelfth and review the buffer on Friday.",
                   "同意。那就定在十二号，周五再确认缓冲时间。")),
  };
  // The transcript is derived from the segments, one "Speaker 1: ..." line for each, so the two
  // cannot drift apart when a text changes.
  QStringList lines;
  for (const SpeakerSegment& s : record.segments)
    lines.append(s.speakerId + QStringLiteral(": ") + s.text);
  record.rawTranscript = lines.join(u'\n');
  record.cleanedTranscript = record.rawTranscript;
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
  record.meetingMinutesStatus = MeetingMinutesStatus::completed;
  // Headings start with "## " and points with "- ", each on its own line, so a view gets both
  // kinds of line to lay out.
  record.summary = pick(language,
                        "## Decisions\n- Launch on the 12th, with a review buffer checked on "
                        "Friday.\n## Open points\n- Help articles in both languages a week "
                        "before launch.",
                        "## 决定\n- 十二号发布，周五确认审核缓冲时间。\n## 待定事项\n- "
                        "发布前一周准备好中英文帮助文档。");
  record.todos = {
      pick(language, "Confirm the store review buffer by Friday", "周五前确认商店审核的缓冲时间"),
      pick(language, "Draft the help articles in English and Chinese", "起草中英文帮助文档"),
      pick(language, "Share the launch checklist with support", "把发布清单同步给客服")};
  record.audioDurationSeconds = 63.0;
  return record;
}

HistoryRecord transcribingMeeting(LumethUILanguage language) {
  HistoryRecord record;
  record.createdAt = minutesFromReference(-2);
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = pick(language, "Weekly sync", "每周例会");
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  record.audioDurationSeconds = 1834;
  return record;
}

// Returns four fixed entries (a note, an open task, one with a time ahead and one finished), then
// one reminder for each status that wireValues lists. A new status therefore adds an entry here,
// and tests that count the entries must allow for it.
QList<EntryItem> entriesOfEveryKind(LumethUILanguage language) {
  const Instant now = referenceTime();
  QList<EntryItem> entries;
  EntryItem note = EntryItem::make(newId(),
                                   pick(language,
                                        "The wifi password of the studio is on the "
                                        "fridge",
                                        "工作室的 Wi-Fi 密码贴在冰箱上"),
                                   entry_source::voiceAgent, now - minutes(30));
  entries.append(note);

  EntryItem todo =
      EntryItem::make(newId(), pick(language, "Book the venue for the offsite", "预订团建场地"),
                      entry_source::voiceAgent, now - minutes(20));
  // An empty task is what tells this entry from the plain note above, which has none.
  todo.task = EntryTask{};
  entries.append(todo);

  EntryItem due =
      EntryItem::make(newId(), pick(language, "Send the invoice to Acme", "把发票发给 Acme"),
                      entry_source::voiceAgent, now - minutes(15));
  // The fields are filled by position, so their order in EntryTask matters. The first is set 26
  // hours ahead, at 17:07 on the day after the reference time.
  due.task = EntryTask{now + minutes(60 * 26), std::nullopt, std::nullopt, std::nullopt};
  entries.append(due);

  EntryItem done = EntryItem::make(newId(), pick(language, "Renew the domain", "续费域名"),
                                   entry_source::voiceAgent, now - minutes(60 * 3));
  // Here only the third field is set, ten minutes before the reference time and so later than the
  // entry's creation three hours before it.
  done.task = EntryTask{std::nullopt, std::nullopt, now - minutes(10), std::nullopt};
  entries.append(done);

  // Each reminder comes 15 minutes after the one before it: 30, 45, 60 minutes ahead and so on, so
  // no two share a time.
  qint64 offset = 30;
  for (const EntryReminderStatus status : wireValues<EntryReminderStatus>()) {
    // The wire name of the status goes into the title, because the rest of the text is the same
    // for all reminders.
    EntryItem reminder = EntryItem::make(
        newId(),
        pick(language, "Call the dentist about the appointment", "给牙医打电话确认预约") +
            QStringLiteral(" (") + toWireName(status) + u')',
        entry_source::voiceAgent, now - minutes(5));
    std::optional<QString> error;
    // Only the failed status carries an error text; the others leave it empty.
    if (status == EntryReminderStatus::failed)
      error = QStringLiteral("The notification could not be scheduled.");
    // The task and its reminder get the same time.
    reminder.task = EntryTask{now + minutes(offset), std::nullopt, std::nullopt,
                              EntryReminder{now + minutes(offset), status, error}};
    entries.append(reminder);
    offset += 15;
  }
  return entries;
}

// Returns one answer each for pending, streaming, completed, failed and cancelled, from the newest
// to the oldest: 1, 2, 30, 60 and 90 minutes before the reference time.
QList<AgentAnswer> answersInEveryStatus(LumethUILanguage language) {
  const Instant now = referenceTime();
  // Fills what all the answers share. The request reuses the answer's id, and the creation time
  // equals the request's time.
  const auto answer = [&](AnswerStatus status, const QString& question, const QString& text,
                          qint64 minutesAgo) {
    AgentAnswer a;
    a.id = newId();
    a.request.clientRequestId = a.id;
    a.request.transcript = question;
    a.request.referenceTime = now - minutes(minutesAgo);
    a.request.timeZone = QStringLiteral("UTC");
    a.request.locale = chinese(language) ? QStringLiteral("zh-Hans") : QStringLiteral("en");
    a.text = text;
    a.status = status;
    // A pending answer is still in the routing mode; the others are shown as web answers.
    a.mode = status == AnswerStatus::pending ? agent_modes::routing : agent_modes::web;
    a.createdAt = a.request.referenceTime;
    // The smallest age passed below is one minute, so no update lies after the reference time.
    a.updatedAt = a.createdAt + minutes(1);
    return a;
  };
  QList<AgentAnswer> answers;
  answers.append(answer(
      AnswerStatus::pending,
      pick(language, "What's the weather in Lisbon tomorrow?", "明天里斯本天气怎么样？"), {}, 1));
  // The text breaks off in the middle of a sentence, as a partly received answer does.
  answers.append(answer(
      AnswerStatus::streaming,
      pick(language, "Summarise the latest release notes of Qt", "总结一下 Qt 最新的发布说明"),
      pick(language, "The latest release focuses on", "最新版本主要关注"), 2));
  AgentAnswer completed =
      answer(AnswerStatus::completed,
             pick(language, "How long does a passport renewal take?", "护照续签需要多长时间？"),
             pick(language,
                  "Standard renewals usually take six to eight weeks. Expedited service shortens "
                  "this to two or three weeks for an extra fee.",
                  "普通续签通常需要六到八周。加急服务需额外付费，可缩短到两到三周。"),
             30);
  // Only the completed answer has sources; two of them let a view show a list.
  completed.sources = {
      AnswerSource{QStringLiteral("Passport services"),
                   QStringLiteral("https://example.org/passports"), QStringLiteral("example.org")},
      AnswerSource{QStringLiteral("Processing times"), QStringLiteral("https://example.com/times"),
                   QStringLiteral("example.com")}};
  answers.append(completed);
  AgentAnswer failed = answer(
      AnswerStatus::failed,
      pick(language, "Book a table for four at eight", "订一张今晚八点四个人的桌子"), {}, 60);
  // The error key and the recoverable flag are set on this answer alone, and its text stays empty.
  failed.errorKey = QStringLiteral("agentFailed");
  failed.recoverable = true;
  answers.append(failed);
  answers.append(
      answer(AnswerStatus::cancelled,
             pick(language, "Translate this paragraph into French", "把这段话翻译成法语"), {}, 90));
  return answers;
}

// An empty `action` is replaced by a function that does nothing, so the saved-meeting toast gets
// something it can call.
QList<ToastItem> toasts(std::function<void()> action) {
  return {OrvaneToasts::sessionExpired(), OrvaneToasts::meetingBlockedByDictation(),
          OrvaneToasts::meetingSaved(
              754, action ? action : [] {})};
}

// Returns named states for tests to run through. Apart from the first start, which is a default
// PermissionState, each one is a copy of the fully granted state with a few fields changed, so a
// difference on screen comes from those fields.
QList<std::pair<QString, PermissionState>> permissionStates() {
  PermissionState granted;
  granted.microphone = PermissionStatus::authorized;
  granted.accessibility = PermissionStatus::authorized;
  granted.inputMonitoring = PermissionStatus::authorized;
  granted.systemAudio = PermissionStatus::authorized;
  granted.notifications = NotificationPermissionStatus::authorized;

  PermissionState micDenied = granted;
  micDenied.microphone = PermissionStatus::denied;

  PermissionState accessibilityMissing = granted;
  // Input monitoring is denied along with accessibility and also marked as required, a flag that
  // the other states leave at its default.
  accessibilityMissing.accessibility = PermissionStatus::denied;
  accessibilityMissing.inputMonitoring = PermissionStatus::denied;
  accessibilityMissing.inputMonitoringRequired = true;

  PermissionState notificationsDenied = granted;
  notificationsDenied.notifications = NotificationPermissionStatus::denied;

  return {{QStringLiteral("granted"), granted},
          {QStringLiteral("firstStart"), PermissionState{}},
          {QStringLiteral("microphoneDenied"), micDenied},
          {QStringLiteral("accessibilityMissing"), accessibilityMissing},
          {QStringLiteral("notificationsDenied"), notificationsDenied}};
}

}  // namespace orvane::test::fixtures

/*
 * Turns a transcript into a capture decision by phrase patterns, and checks decisions made
 * elsewhere against the same phrases. The text first passes through commandText(), so that a
 * request to set an alarm looks like a reminder command; captureIntent() then settles the kind,
 * and captureConstraint() tells whether the command word itself fixed it. explicitCapture() builds
 * on both: it cuts out the command, reads at most one date and time or one relative time, cuts
 * these out too and cleans the rest into the content.
 */
#include "core/src/capture/capture_rules.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <vector>

#include "core/src/capture/ecma_pattern.h"

namespace orvane::capture_rules {
namespace {

using Match = QRegularExpressionMatch;

// The phrase patterns, all compiled once, at first use.
struct Patterns {
  // Group 1 is the command word that commandWordKind() reads. The polite words before it and the
  // punctuation after it belong to the match, so cutting out the match takes them along.
  QRegularExpression command = ecmaPattern(
      QStringLiteral(
          "(?:请帮我|麻烦帮我|帮我|请|麻烦)?\\s*(提醒我|(?:添加|新增|创建|加)(?:一个|一条|个)?"
          "(?:待办|代办)|记录一下|帮我记一下|帮我记|记一下|记个|remind me|add (?:a )?task|"
          "save (?:a )?(?:note|memo))\\s*[:：,，]?\\s*"),
      true);
  QRegularExpression question = ecmaPattern(
      QStringLiteral("什么|怎么|如何|为什么|是否|是不是|有没有|能不能|可不可以|吗|[？?]|"
                     "\\b(what|how|why|whether)\\b"),
      true);
  QRegularExpression commitment = ecmaPattern(
      QStringLiteral("我要|我需要|我得|我准备|我计划|我打算|接下来要|之后要|后面要|还要|"
                     "\\bi (?:need to|will|plan to)\\b"),
      true);
  // Group 1 runs from after the verb through 闹钟 without crossing a clause mark, so a time inside
  // it survives the rewriting in commandText(): 设置一个明天7点的闹钟 becomes 提醒我明天7点的闹钟.
  QRegularExpression alarm = ecmaPattern(QStringLiteral(
      "(?:设置|设定|添加|新增|创建)(?:一个|个)?\\s*([^，。！？!?;\\r\\n]{0,60}闹钟)"));
  QRegularExpression refusal =
      ecmaPattern(QStringLiteral("讨论|解释|功能|意思是|不要|不用|取消|别|怎么|如何|是否"));
  QRegularExpression outOfRange = ecmaPattern(
      QStringLiteral("昨天|前天|去年|明年|后年|上周|上星期|上个月|下个月|下月|大下|个月后"));
  QRegularExpression conjunction =
      ecmaPattern(QStringLiteral("并且|同时|然后|另外|以及|\\band\\b"), true);
  // The lookahead keeps 下周五 out, since a week with a named day is exact, while a bare 下周 is vague.
  QRegularExpression vague = ecmaPattern(
      QStringLiteral(
          "下周(?![一二三四五六日天])|之后|以后|稍后|有空|改天|每[天周月年]|每天|每隔|重复|"
          "\\b(later|sometime|every|repeat)\\b"),
      true);
  QRegularExpression relative = ecmaPattern(
      QStringLiteral("(\\d+|[零〇一二两三四五六七八九十百]{1,4})\\s*(分钟|小时|秒钟|秒)后|"
                     "\\bin (\\d+) (minutes?|hours?|seconds?)\\b"),
      true);
  // Three forms share the pattern: groups 1 to 3 are period, hour and minutes of 下午3点半, groups 4
  // to 6 are hour, minutes and period of 3:30 pm, and groups 7 and 8 are hour and period of 3 pm.
  // readDateAndTime() depends on this numbering.
  QRegularExpression time = ecmaPattern(
      QStringLiteral(
          "(?:(早上|上午|中午|下午|晚上|凌晨)\\s*)?(\\d{1,2}|[零〇一二两三四五六七八九十]{1,3})"
          "\\s*(?:点|时)(?:\\s*(半|一刻|三刻|(?:\\d{1,2}|[零〇一二两三四五六七八九十]{1,3})"
          "\\s*分?))?|(\\d{1,2})[:：](\\d{2})(?:\\s*(am|pm))?|\\b(\\d{1,2})\\s*(am|pm)\\b"),
      true);
  // Groups 1 to 3 are year, month and day of 2025年3月5日, groups 4 to 6 those of 2025-03-05. Word
  // dates such as 明天 fill no group and are told apart by their text in readDay().
  QRegularExpression date = ecmaPattern(
      QStringLiteral(
          "(?:(\\d{4})年)?(\\d{1,2})月(\\d{1,2})[日号]|(\\d{4})-(\\d{2})-(\\d{2})|大后天|后天|"
          "明天|明早|明晚|今天|今晚|今早|(?:下|本|这)?(?:周|星期)[一二三四五六日天]|"
          "\\b(?:today|tomorrow)\\b"),
      true);
  QRegularExpression leftoverTime = ecmaPattern(QStringLiteral("\\d|点|时|月|年|\\bat\\b"), true);
  QRegularExpression minuteCleanup = ecmaPattern(QStringLiteral("[\\s分]"));
  QRegularExpression connective = ecmaPattern(QStringLiteral("的时候|之前"));
  // With the time cut out of 明天7点的闹钟, the content begins with 的, which is dropped here.
  QRegularExpression alarmArticle = ecmaPattern(QStringLiteral("^的(?=闹钟)"));
  // Applied in this order by clean(), which treats the fourth pattern differently by its index;
  // keep the two in step when adding or moving an entry.
  std::vector<QRegularExpression> cleanup = {
      ecmaPattern(QStringLiteral("^(?:请帮我|麻烦帮我|帮我|请|麻烦)\\s*")),
      ecmaPattern(QStringLiteral("^[，,：:\\s]*(?:在)?")),
      ecmaPattern(QStringLiteral("^[，,：:\\s]*(?:的时候|之前|前|去)?\\s*")),
      ecmaPattern(QStringLiteral("^[，。！？,.!?：:；;\\s]+|[，。！？,.!?：:；;\\s]+$")),
      ecmaPattern(QStringLiteral("^(?:[哦呃嗯][，,：:\\s]*)+")),
  };
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

// Counts above this many digits are absurd for a relative time and give no match.
constexpr qsizetype kMaxCountDigits = 9;

// Also the word that commandText() inserts, so it must stay one that the command pattern accepts.
const QString kReminderWordZh = QStringLiteral("提醒我");
const QString kReminderWordEn = QStringLiteral("remind me");

bool matches(const QRegularExpression& re, const QString& text) {
  return re.match(text).hasMatch();
}

QString removeRange(const QString& text, qsizetype start, qsizetype end) {
  return text.left(start) + text.mid(end);
}

qsizetype codePointCount(const QString& text) {
  return text.toUcs4().size();
}

// A request to set an alarm reads as a reminder command, unless the text asks a question.
QString commandText(const QString& text) {
  if (matches(patterns().question, text))
    return text;
  QString out;
  qsizetype last = 0;
  auto it = patterns().alarm.globalMatch(text);
  while (it.hasNext()) {
    const Match m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    out += kReminderWordZh + m.captured(1);
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

// The kind a command's own word names ("提醒我", "添加待办"); none for a note command.
std::optional<QString> commandWordKind(const Match& command) {
  const QString word = command.captured(1).toLower();
  if (word == kReminderWordZh || word == kReminderWordEn)
    return capture_kind::reminder;
  if (word.contains(QStringLiteral("待办")) || word.contains(QStringLiteral("代办")) ||
      word.startsWith(QStringLiteral("add ")))
    return capture_kind::task;
  return std::nullopt;
}

// ASCII digits as a decimal number (at most kMaxCountDigits of them); otherwise Chinese
// numerals: 十五 = 15, 二十三 = 23, 一百零五 = 105, 两 = 2.
std::optional<qint64> readNumber(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (digits.match(text).hasMatch()) {
    if (text.size() > kMaxCountDigits)
      return std::nullopt;
    return text.toLongLong();
  }
  // `value` collects digits up to the next unit, and `sum` the finished tens and hundreds. For
  // 二十三, 二 gives value 2, 十 moves 2 × 10 into sum, 三 gives value 3, and the result is 23. Digits
  // without a unit read as places, so 二零 is 20.
  qint64 value = 0;
  qint64 sum = 0;
  for (const QChar c : text) {
    static const QString chineseDigits = QStringLiteral("零〇一二两三四五六七八九");
    static const int digitValues[] = {0, 0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9};
    const qsizetype index = chineseDigits.indexOf(c);
    if (index >= 0) {
      value = value * 10 + digitValues[index];
    } else if (c == u'十' || c == u'百') {
      // A unit with no digit before it counts once, which makes 十五 come out as 10 + 5.
      sum += (value == 0 ? 1 : value) * (c == u'十' ? 10 : 100);
      value = 0;
    } else {
      return std::nullopt;
    }
    if (value > 1'000'000'000)  // unreachable by the patterns' lengths; kept as a bound
      return std::nullopt;
  }
  return value + sum;
}

// The date `days` days after `date`, through the calendar (so month and year roll over).
QDate addDays(QDate date, qint64 days) {
  return date.addDays(days);
}

// The day a date match names, counted from the reference's day; none for a date that does
// not exist (2月30日).
std::optional<QDate> readDay(const Match& m, const QDate& today) {
  const QString text = m.captured(0);
  const QString lower = text.toLower();
  if (lower == u"今天" || lower == u"今晚" || lower == u"今早" || lower == u"today")
    return today;
  if (lower == u"明天" || lower == u"明早" || lower == u"明晚" || lower == u"tomorrow")
    return addDays(today, 1);
  if (text == u"后天")
    return addDays(today, 2);
  if (text == u"大后天")
    return addDays(today, 3);
  // Weekdays count from Monday as 1. On a Wednesday (3), 周一 gives 1 - 3 = -2 and moves on to the
  // coming Monday at +5, 本周一 stays at -2, and 下周五 gives 2 + 7 = 9. Plain 周三 gives 0, which is
  // today.
  if (text.contains(u'周') || text.contains(QStringLiteral("星期"))) {
    QChar letter = text.back();
    if (letter == u'天')
      letter = u'日';
    const int d = static_cast<int>(QStringLiteral("一二三四五六日").indexOf(letter));
    int offset = d + 1 - today.dayOfWeek();
    const bool thisWeek = text.startsWith(u'本') || text.startsWith(u'这');
    if (text.startsWith(u'下') || (!thisWeek && offset < 0))
      offset += 7;
    return addDays(today, offset);
  }
  const QString yearText = !m.captured(1).isEmpty() ? m.captured(1) : m.captured(4);
  const QString monthText = !m.captured(2).isEmpty() ? m.captured(2) : m.captured(5);
  const QString dayText = !m.captured(3).isEmpty() ? m.captured(3) : m.captured(6);
  const int year = yearText.isEmpty() ? today.year() : yearText.toInt();
  const int month = monthText.toInt();
  const int day = dayText.toInt();
  // Built with roll-over, then refused unless it names the same numbers.
  const QDate built = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
  // 2月30日 in 2025 rolls over to 2 March, so the month differs and the date is refused; month 13
  // fails by its year.
  if (!built.isValid() || built.year() != year || built.month() != month || built.day() != day)
    return std::nullopt;
  return built;
}

// The wall time at `date` `hour`:`minute` in the reference's zone; none when that minute does
// not exist there (a daylight-saving gap) or exists twice (the hour repeated in autumn).
std::optional<Instant> wallTime(const QDate& date, int hour, int minute,
                                const CaptureReferenceTime& reference) {
  const QTime wanted(hour, minute);
  const QDateTime at(date, wanted, reference.zone);
  if (!at.isValid() || at.date() != date || at.time().hour() != hour ||
      at.time().minute() != minute)
    return std::nullopt;
  if (!reference.isUtc()) {
    const QDateTime asUtc(date, wanted, QTimeZone::utc());
    // The offsets one day earlier and later stand for both sides of a nearby change. If one of
    // them gives another instant that reads as the same local time, the wall time is ambiguous:
    // with +2 before and +1 after, 02:30 is both 00:30 and 01:30 UTC.
    for (const qint64 shift : {-86400, 86400}) {
      const int offset = reference.zone.offsetFromUtc(at.addSecs(shift));
      const QDateTime other = asUtc.addSecs(-offset);
      if (other.toMSecsSinceEpoch() == at.toMSecsSinceEpoch())
        continue;
      const QDateTime local = other.toTimeZone(reference.zone);
      if (local.date() == date && local.time().hour() == hour && local.time().minute() == minute)
        return std::nullopt;
    }
  }
  return instantFromDateTime(at);
}

// Trims the wrapping of a content phrase: ，去喝水。 loses the comma, then 去, then the full stop, and
// leaves 喝水. The result can be empty.
QString clean(QString text) {
  const auto& cleanup = patterns().cleanup;
  for (std::size_t i = 0; i < cleanup.size(); ++i) {
    // This pattern has one alternative for each end of the text, so all its matches are removed;
    // the others are anchored to the start and match once.
    if (i == 3) {
      text.remove(cleanup[i]);
    } else {
      const Match m = cleanup[i].match(text);
      if (m.hasMatch())
        text = removeRange(text, m.capturedStart(), m.capturedEnd());
    }
  }
  return ecmaTrim(text);
}

std::vector<Match> allMatches(const QRegularExpression& re, const QString& text) {
  std::vector<Match> out;
  auto it = re.globalMatch(text);
  while (it.hasNext())
    out.push_back(it.next());
  return out;
}

// A note command may wrap a reminder: in 记一下，提醒我8点开会 the intent of the whole is a record, so the
// text after the note command is asked again.
bool explicitReminderRequest(const QString& transcript) {
  const QString s = commandText(transcript);
  if (captureIntent(s) == capture_kind::reminder)
    return true;
  if (captureConstraint(s) == QStringLiteral("capture")) {
    const Match m = patterns().command.match(s);
    return m.hasMatch() && captureIntent(s.mid(m.capturedEnd())) == capture_kind::reminder;
  }
  return false;
}

struct ReadTime {
  std::optional<Instant> time;
  std::optional<QString> dueDate;
};

// Step f of explicitCapture: reads the date and time matches; none when they cannot be read.
std::optional<ReadTime> readDateAndTime(const std::vector<Match>& dates,
                                        const std::vector<Match>& times, const QString& kind,
                                        const CaptureReferenceTime& reference) {
  const QDateTime referenceLocal = reference.dateTime();
  const QDate today = referenceLocal.date();
  std::optional<QDate> day;
  QString dateText;
  if (!dates.empty()) {
    day = readDay(dates.front(), today);
    if (!day)
      return std::nullopt;
    dateText = dates.front().captured(0);
  }
  ReadTime out;
  if (!times.empty()) {
    const Match& t = times.front();
    // One of the three time forms matched, so the first non-empty hour group is the hour.
    const QString hourText = !t.captured(2).isEmpty()   ? t.captured(2)
                             : !t.captured(4).isEmpty() ? t.captured(4)
                                                        : t.captured(7);
    QString minuteText = t.captured(3);
    minuteText.remove(patterns().minuteCleanup);
    std::optional<qint64> minute;
    if (minuteText == u"半")
      minute = 30;
    else if (minuteText == u"一刻")
      minute = 15;
    else if (minuteText == u"三刻")
      minute = 45;
    else if (!minuteText.isEmpty())
      minute = readNumber(minuteText);
    else if (!t.captured(5).isEmpty())
      minute = readNumber(t.captured(5));
    else
      minute = 0;
    std::optional<qint64> hour = readNumber(hourText);
    if (!hour || !minute || *hour > 23 || *minute > 59)
      return std::nullopt;
    const QString period = !t.captured(1).isEmpty()   ? t.captured(1)
                           : !t.captured(6).isEmpty() ? t.captured(6).toLower()
                                                      : t.captured(8).toLower();
    // Moves the hour to the afternoon: 下午3点 is 15 and 中午1点 is 13, while 中午11点 and 中午12点 keep their
    // hour. Without a period word, 今晚8点 takes its period from the date word and becomes 20.
    if (period == u"下午" || period == u"晚上" || period == u"pm" ||
        (period == u"中午" && *hour < 11) ||
        (period.isEmpty() && (dateText == u"今晚" || dateText == u"明晚"))) {
      if (*hour < 12)
        *hour += 12;
    } else if (period == u"早上" || period == u"上午" || period == u"凌晨" || period == u"am" ||
               (period.isEmpty() && (dateText == u"今早" || dateText == u"明早"))) {
      if (*hour == 12)
        *hour = 0;
    }
    const int h = static_cast<int>(*hour);
    const int mi = static_cast<int>(*minute);
    std::optional<Instant> time = wallTime(day.value_or(today), h, mi, reference);
    if (!time)
      return std::nullopt;
    // A time without a day means the next such time: at 15:00, 8点 has passed and becomes 8:00
    // tomorrow, and a time equal to the reference counts as passed too. A stated day is not moved.
    if (!day && *time <= reference.instant) {
      time = wallTime(addDays(today, 1), h, mi, reference);
      if (!time)
        return std::nullopt;
    }
    out.time = time;
  } else if (day && kind == capture_kind::task) {
    // A day alone makes a due date for a to-do; a reminder is left without a time, and
    // explicitCapture() then refuses it.
    out.dueDate = day->toString(QStringLiteral("yyyy-MM-dd"));
  }
  return out;
}

}  // namespace

std::optional<QString> captureIntent(const QString& transcript) {
  const QString s = commandText(ecmaTrim(transcript));
  const Match m = patterns().command.match(s);
  if (!m.hasMatch()) {
    if (matches(patterns().question, s))
      return std::nullopt;
    if (matches(patterns().commitment, s))
      return capture_kind::task;
    return std::nullopt;
  }
  const QString before = s.left(m.capturedStart());
  // A command counts when it stands near the start. More than 10 characters, a question or a
  // refusal before it, as in 不要提醒我, means that no capture is asked for.
  if (codePointCount(before) > 10 || matches(patterns().question, before) ||
      matches(patterns().refusal, before))
    return std::nullopt;
  if (const std::optional<QString> kind = commandWordKind(m))
    return kind;
  return matches(patterns().commitment, s.mid(m.capturedEnd())) ? capture_kind::task
                                                                : capture_kind::record;
}

// Narrower than captureIntent(): a to-do recognised by a commitment alone has an intent but no
// constraint, and 记一下我要买牛奶 has the constraint "capture" although its intent is a to-do.
std::optional<QString> captureConstraint(const QString& transcript) {
  if (!captureIntent(transcript))
    return std::nullopt;
  const Match m = patterns().command.match(commandText(ecmaTrim(transcript)));
  if (!m.hasMatch())
    return std::nullopt;
  return commandWordKind(m).value_or(QStringLiteral("capture"));
}

bool captureAllows(const CaptureDecision& decision, const QString& transcript) {
  const QString& kind = decision.kind();
  if ((kind != capture_kind::record && kind != capture_kind::task &&
       kind != capture_kind::reminder) ||
      ecmaTrim(decision.content()).isEmpty())
    return false;
  const std::optional<QString> constraint = captureConstraint(transcript);
  if (constraint && *constraint != QStringLiteral("capture") && kind != *constraint)
    return false;
  if (kind != capture_kind::reminder)
    return true;
  // The words themselves must ask for a reminder, so a decision alone cannot turn a note into a
  // notification.
  return decision.remindAt().has_value() && explicitReminderRequest(transcript);
}

CaptureDecision correctCaptureAction(const CaptureDecision& decision, const QString& transcript) {
  // The captureIntent() test keeps out questions and refused commands that happen to contain 我要.
  // The new decision carries over the content, without any time.
  if (decision.kind() == capture_kind::record && matches(patterns().commitment, transcript) &&
      captureIntent(transcript))
    return CaptureDecision(decision.content(), capture_kind::task);
  return decision;
}

std::optional<CaptureDecision> explicitCapture(const QString& transcript,
                                               const CaptureReferenceTime& reference) {
  QString s = commandText(ecmaTrim(transcript));
  if (captureConstraint(s) == QStringLiteral("capture")) {
    const Match m = patterns().command.match(s);
    const QString inner = ecmaTrim(s.mid(m.capturedEnd()));
    if (captureConstraint(inner) == capture_kind::reminder)
      s = inner;  // a note command wrapping a reminder command
  }
  const std::optional<QString> kind = captureIntent(s);
  if (!kind)
    return std::nullopt;
  // Words before the command stay, so 明天8点提醒我开会 becomes 明天8点开会 and its time can still be read.
  if (const Match m = patterns().command.match(s); m.hasMatch())
    s = removeRange(s, m.capturedStart(), m.capturedEnd());

  if (*kind == capture_kind::record) {
    const QString content = clean(s);
    if (content.isEmpty())
      return std::nullopt;
    return CaptureDecision(content, capture_kind::record);
  }

  if (matches(patterns().outOfRange, s))
    return std::nullopt;
  const std::vector<Match> dates = allMatches(patterns().date, s);
  const std::vector<Match> times = allMatches(patterns().time, s);
  const std::vector<Match> relatives = allMatches(patterns().relative, s);
  if (dates.size() > 1 || times.size() > 1 || relatives.size() > 1)
    return std::nullopt;
  if (!relatives.empty() && (!dates.empty() || !times.empty()))
    return std::nullopt;
  if (matches(patterns().conjunction, s))
    return std::nullopt;
  // 添加待办有空买牛奶 still makes an undated to-do, with 有空 kept in its content, while a reminder needs a
  // moment and gets no decision.
  if (relatives.empty() && matches(patterns().vague, s)) {
    if (*kind == capture_kind::task)
      return CaptureDecision(clean(s), capture_kind::task);
    return std::nullopt;
  }

  ReadTime read;
  if (!relatives.empty()) {
    const Match& r = relatives.front();
    const std::optional<qint64> count =
        readNumber(!r.captured(1).isEmpty() ? r.captured(1) : r.captured(3));
    if (!count || *count < 1)
      return std::nullopt;
    const QString unit = (!r.captured(2).isEmpty() ? r.captured(2) : r.captured(4)).toLower();
    qint64 seconds = 1;
    // 两小时后 gives 2 × 3600 = 7200 seconds after the reference; a unit that is neither hours nor
    // minutes is seconds.
    if (unit.contains(QStringLiteral("小时")) || unit.startsWith(QStringLiteral("hour")))
      seconds = 3600;
    else if (unit.contains(QStringLiteral("分钟")) || unit.startsWith(QStringLiteral("minute")))
      seconds = 60;
    // At most 10^9 × 3600 s: far inside the range of the microsecond count.
    const Instant time = reference.instant + std::chrono::seconds(*count * seconds);
    if (!toDateTime(time).isValid() || toDateTime(time).date().year() > 9999)
      return std::nullopt;
    read.time = time;
    s = removeRange(s, r.capturedStart(), r.capturedEnd());
  } else {
    const std::optional<ReadTime> found = readDateAndTime(dates, times, *kind, reference);
    if (!found)
      return std::nullopt;
    read = *found;
    std::vector<const Match*> spans;
    for (const Match& m : dates)
      spans.push_back(&m);
    for (const Match& m : times)
      spans.push_back(&m);
    // Cut from the back, because the positions refer to the text as it was matched. In 明天8点开会,
    // removing 8点 first leaves 明天 in its place; the other order would shift 8点. For the same
    // reason `s` must not change between matching and this loop.
    std::sort(spans.begin(), spans.end(), [](const Match* a, const Match* b) {
      return a->capturedStart() > b->capturedStart();
    });
    for (const Match* m : spans)
      s = removeRange(s, m->capturedStart(), m->capturedEnd());
  }

  // 的时候 and 之前 are taken as part of the removed time phrase; without one they are part of what was
  // said.
  if (read.time || read.dueDate)
    s.remove(patterns().connective);
  QString content = clean(s);
  content.remove(patterns().alarmArticle);
  if (content.isEmpty())
    return std::nullopt;
  if (*kind == capture_kind::reminder && !read.time)
    return std::nullopt;
  // 添加待办买3个苹果 gives no decision here, as the 3 could belong to a time that was not recognised.
  // Once a time or due day was read, digits in the content are accepted.
  if (!read.time && !read.dueDate && matches(patterns().leftoverTime, content))
    return std::nullopt;
  if (*kind == capture_kind::task)
    return CaptureDecision(content, capture_kind::task, read.time, read.dueDate);
  return CaptureDecision(content, capture_kind::reminder, std::nullopt, std::nullopt, read.time);
}

}  // namespace orvane::capture_rules

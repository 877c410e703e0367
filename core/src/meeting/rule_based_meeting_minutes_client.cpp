/*
 * Builds meeting minutes from the transcript by simple text rules, with no request to a service.
 * The source is split into trimmed, non-blank lines; the first ones give the summary and title,
 * and all of them are searched for tasks. Found tasks lose their speaker label here and then go
 * through the shared to-do clean-up.
 */
#include "core/src/meeting/rule_based_meeting_minutes_client.h"

#include <QRegularExpression>
#include <array>

#include "core/src/meeting/meeting_todo_formatter.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

QCoro::Task<MeetingMinutes> RuleBasedMeetingMinutesClient::generateMinutes(
    SpeechTextEnvelope envelope, MeetingMinutesGenerationOptions) {
  co_return minutesOf(minutesSource(envelope));
}

MeetingMinutes RuleBasedMeetingMinutesClient::minutesOf(const QString& source) {
  static const QRegularExpression lineBreak(
      QStringLiteral("[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
  QStringList lines;
  // CRLF splits into an extra empty piece, which the blank check drops.
  for (const QString& piece : source.split(lineBreak)) {
    const QString line = trimWhitespaceAndNewlines(piece);
    if (!line.isEmpty())
      lines << line;
  }
  MeetingMinutes minutes;
  minutes.summary = lines.mid(0, kSummaryLines).join(u'\n');
  // For an empty source the split yields one empty line, so the title keeps its default.
  for (const QString& line : minutes.summary.split(u'\n')) {
    if (!trimWhitespaceAndNewlines(line).isEmpty()) {
      minutes.title = line;
      break;
    }
  }
  QStringList todos;
  for (const QString& line : lines) {
    if (todos.size() == kMaxTodos)
      break;
    if (isLikelyTodo(line))
      todos << stripSpeakerPrefix(line);
  }
  minutes.todos = meeting_todo_formatter::normalizedTodos(todos);
  return minutes;
}

bool RuleBasedMeetingMinutesClient::isLikelyTodo(const QString& line) {
  static const std::array<QString, 12> markers = {
      QStringLiteral("todo"), QStringLiteral("TODO"), QStringLiteral("需要"),
      QStringLiteral("要"),   QStringLiteral("负责"), QStringLiteral("跟进"),
      QStringLiteral("确认"), QStringLiteral("实现"), QStringLiteral("排查"),
      QStringLiteral("下周"), QStringLiteral("明天"), QStringLiteral("后续")};
  for (const QString& marker : markers) {
    if (line.contains(marker))
      return true;
  }
  return false;
}

QString RuleBasedMeetingMinutesClient::stripSpeakerPrefix(const QString& line) {
  // A segment line begins with its time label, whose colons are not the speaker's: skip it.
  static const QRegularExpression timeLabel(QStringLiteral("^\\[\\d+:\\d{2}-\\d+:\\d{2}\\]"));
  const QRegularExpressionMatch label = timeLabel.match(line);
  const qsizetype from = label.hasMatch() ? label.capturedEnd() : 0;
  // In "[00:05-00:12] Speaker 1: send notes" the search starts at index 13, finds the colon at 23
  // and leaves "send notes". A full-width colon is not found here; normalizedTodos handles it for
  // the speaker labels it knows.
  const qsizetype colon = line.indexOf(u':', from);
  return colon < 0 ? line : trimWhitespaceAndNewlines(line.mid(colon + 1));
}

}  // namespace orvane

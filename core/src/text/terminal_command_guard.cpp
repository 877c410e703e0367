/*
 * Checks a command line against string rules and returns the code of the first rule it breaks, or
 * nullopt when it breaks none. The checks go from form (empty, several lines, control characters,
 * backquotes) through a shell scan to meaning (chatty openings, destructive commands, sudo). The
 * checks on meaning also look at what the user said, so one answer can pass for one source and
 * fail for another. The answer is only inspected, never changed.
 */
#include "core/src/text/terminal_command_guard.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>

#include "core/src/text/shell_line_scan.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

// The matching entry becomes part of the reason code, so rewording one changes the code that
// callers get. With several matches the first in this order is reported.
const QStringList& chattyPrefixes() {
  static const QStringList prefixes = {QStringLiteral("以下是"),   QStringLiteral("命令是"),
                                       QStringLiteral("可以使用"), QStringLiteral("请运行"),
                                       QStringLiteral("请执行"),   QStringLiteral("好的，"),
                                       QStringLiteral("Here is"),  QStringLiteral("Use this"),
                                       QStringLiteral("Run this"), QStringLiteral("Command:")};
  return prefixes;
}

// One of these words in the source is enough for every destructive pattern; words and commands are
// not paired. They are searched as substrings, which suits Chinese, where no spaces separate the
// words.
const QStringList& destructiveIntentMarkers() {
  static const QStringList markers = {
      QStringLiteral("删除"),      QStringLiteral("移除"),      QStringLiteral("清空"),
      QStringLiteral("覆盖"),      QStringLiteral("重置"),      QStringLiteral("丢弃"),
      QStringLiteral("强制"),      QStringLiteral("终止"),      QStringLiteral("杀掉"),
      QStringLiteral("关闭进程"),  QStringLiteral("关机"),      QStringLiteral("重启"),
      QStringLiteral("格式化"),    QStringLiteral("擦除"),      QStringLiteral("卸载"),
      QStringLiteral("改权限"),    QStringLiteral("修改权限"),  QStringLiteral("delete"),
      QStringLiteral("remove"),    QStringLiteral("clear"),     QStringLiteral("overwrite"),
      QStringLiteral("reset"),     QStringLiteral("discard"),   QStringLiteral("force"),
      QStringLiteral("kill"),      QStringLiteral("terminate"), QStringLiteral("shutdown"),
      QStringLiteral("reboot"),    QStringLiteral("format"),    QStringLiteral("erase"),
      QStringLiteral("uninstall"), QStringLiteral("chmod"),     QStringLiteral("chown")};
  return markers;
}

const QStringList& privilegeIntentMarkers() {
  static const QStringList markers = {
      QStringLiteral("sudo"),          QStringLiteral("管理员"),         QStringLiteral("管理权限"),
      QStringLiteral("root"),          QStringLiteral("提权"),           QStringLiteral("超级用户"),
      QStringLiteral("administrator"), QStringLiteral("admin privilege")};
  return markers;
}

QRegularExpression caseless(const QString& pattern) {
  return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Where a command name stands: at the start or after ";", "&" or "|", possibly behind sudo and
// the like ("sudo rm -rf /" deletes as much as "rm -rf /"). "\z" where a command must end: "$"
// would also match before a final line feed.
const QString& commandStart() {
  // In "a && sudo -n rm x" the second "&" and the space match the first group, "sudo -n " the
  // wrapper group, and the command name is then expected at "rm". The wrapper group repeats, so
  // "sudo env rm" is found as well.
  static const QString start = QStringLiteral(
      R"((^|[;&|]\s*)(?:(?:sudo|doas|env|exec|command|nohup|time|xargs)\s+(?:-\S*\s+)*)*)");
  return start;
}

// White space or the end must follow a plain command name, so "rm-old" is not taken for "rm". In
// the last pattern "[^;&|]*" keeps the search inside one command: "chmod -R 755 dir" matches,
// while "chmod 600 key; ls -r" does not.
const std::array<QRegularExpression, 6>& destructivePatterns() {
  static const std::array<QRegularExpression, 6> patterns = {
      caseless(commandStart() + QStringLiteral(R"((rm|rmdir|unlink|shred)(\s|\z))")),
      caseless(commandStart() + QStringLiteral(R"((kill|killall|pkill|shutdown|reboot)(\s|\z))")),
      caseless(commandStart() + QStringLiteral(R"((mkfs|dd)(\s|\z))")),
      caseless(commandStart() + QStringLiteral(R"(diskutil\s+erase)")),
      caseless(QStringLiteral(R"(git\s+(reset\s+--hard|clean\s+-|checkout\s+--\s+))")),
      caseless(commandStart() + QStringLiteral(R"((chmod|chown)\s+[^;&|]*-[^;&|]*r)"))};
  return patterns;
}

const QRegularExpression& privilegePattern() {
  static const QRegularExpression pattern = caseless(QStringLiteral(R"((^|[;&|]\s*)sudo(\s|\z))"));
  return pattern;
}

QString fold(QString text) {
  return text.toLower().replace(QChar(0x017F), u's').replace(QChar(0x212A), u'k');
}

// The head is cut by code points before folding, because lowercasing can change the length of a
// text and would move the cut. A text shorter than the prefix never matches.
bool hasFoldedPrefix(const QString& text, const QString& prefix) {
  const QList<uint> textPoints = text.toUcs4();
  const QList<uint> prefixPoints = prefix.toUcs4();
  if (textPoints.size() < prefixPoints.size())
    return false;
  const QString head = QString::fromUcs4(reinterpret_cast<const char32_t*>(textPoints.constData()),
                                         prefixPoints.size());
  return fold(head) == fold(prefix);
}

// Only the markers are lowercased here; the caller must pass text that already is.
bool containsAny(const QString& loweredText, const QStringList& markers) {
  for (const QString& marker : markers) {
    if (loweredText.contains(marker.toLower()))
      return true;
  }
  return false;
}

// Line terminators other than LF and CR: the answer would still run as several lines.
bool isOtherLineBreak(char16_t c) {
  return c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// C0 and C1 controls, DEL, and the bidirectional formatting characters that can make a pasted
// command look different from what runs.
bool isControlOrBidi(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Looking at single UTF-16 units is enough: both predicates name only characters below U+10000,
// and no surrogate falls in their ranges.
bool containsCharacter(const QString& text, bool (*predicate)(char16_t)) {
  return std::any_of(text.cbegin(), text.cend(),
                     [predicate](QChar c) { return predicate(c.unicode()); });
}

}  // namespace

std::optional<QString> TerminalCommandGuard::stringRuleRejectionReason(const QString& answer,
                                                                       const QString& source) {
  // Trimmed first, so that "ls" with a final line feed still counts as one line.
  const QString trimmedAnswer = trimWhitespaceAndNewlines(answer);
  const QString trimmedSource = trimWhitespaceAndNewlines(source);
  if (trimmedSource.isEmpty() || trimmedAnswer.isEmpty())
    return QStringLiteral("terminal_empty_text");
  if (trimmedAnswer == QLatin1String(clarificationMarker))
    return QStringLiteral("terminal_missing_required_detail");
  // Must come before the control character check, which also covers LF, CR and U+0085 and would
  // report them under its own code.
  if (trimmedAnswer.contains(u'\n') || trimmedAnswer.contains(u'\r') ||
      containsCharacter(trimmedAnswer, isOtherLineBreak))
    return QStringLiteral("terminal_multiple_lines");
  // A tab inside the line is rejected here too, as 0x09 is below 0x20.
  if (containsCharacter(trimmedAnswer, isControlOrBidi))
    return QStringLiteral("terminal_control_character");
  if (trimmedAnswer.contains(QStringLiteral("```")) || trimmedAnswer.startsWith(u'`') ||
      trimmedAnswer.endsWith(u'`'))
    return QStringLiteral("terminal_markdown_wrapper");
  // Reached only when the backquotes are inside the line: "echo `date` now" ends here, while "echo
  // `date`" ends in a backquote and was reported as a wrapper above. Quoting makes no difference
  // to this test.
  if (trimmedAnswer.contains(u'`') || trimmedAnswer.contains(QStringLiteral("$(")))
    return QStringLiteral("terminal_command_substitution");
  const ShellLineScan scan = ShellLineScan::of(trimmedAnswer);
  if (scan.pipesIntoShell)
    return QStringLiteral("terminal_pipe_to_shell");
  if (scan.hasRedirection)
    return QStringLiteral("terminal_redirection");
  // An opening that the source starts with as well is the user's own wording and is let through.
  for (const QString& prefix : chattyPrefixes()) {
    if (hasFoldedPrefix(trimmedAnswer, prefix) && !hasFoldedPrefix(trimmedSource, prefix))
      return QStringLiteral("terminal_explanation_prefix:") + prefix;
  }
  const QString loweredSource = trimmedSource.toLower();
  const bool destructive =
      std::any_of(destructivePatterns().cbegin(), destructivePatterns().cend(),
                  [&](const QRegularExpression& re) { return re.match(trimmedAnswer).hasMatch(); });
  if (destructive && !containsAny(loweredSource, destructiveIntentMarkers()))
    return QStringLiteral("terminal_unexpressed_destructive_action");
  // Tested apart from the destructive rule, so each needs its own word in the source. For "delete
  // the build folder" the answer "sudo rm -rf build" passes the rule above and is rejected here;
  // "delete the build folder with sudo" lets it pass both.
  if (privilegePattern().match(trimmedAnswer).hasMatch() &&
      !containsAny(loweredSource, privilegeIntentMarkers()))
    return QStringLiteral("terminal_unexpressed_privilege_escalation");
  return std::nullopt;
}

// Nothing is awaited, so the verdict is ready when the call returns.
QCoro::Task<std::optional<QString>> TerminalCommandGuard::rejectionReason(QString answer,
                                                                          QString source) const {
  std::optional<QString> reason = stringRuleRejectionReason(trimWhitespaceAndNewlines(answer),
                                                            trimWhitespaceAndNewlines(source));
  if (!reason)
    Logger("orvane.text").info("terminal_syntax_check_skipped");
  co_return reason;
}

}  // namespace orvane

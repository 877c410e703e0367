#include "core/src/text/shell_line_scan.h"

#include <QList>
#include <QStringList>

namespace orvane {

namespace {

bool isBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

bool endsWord(QChar c) {
  return isBlank(c) || c == u';' || c == u'&' || c == u'|' || c == u'(' || c == u')';
}

// Each character's position outside quotes and escapes: only those are shell syntax.
QList<bool> unquotedPositions(const QString& line) {
  QList<bool> unquoted(line.size(), false);
  enum class Quote { none, single, dquote } quote = Quote::none;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    switch (quote) {
      case Quote::none:
        if (c == u'\\') {
          ++i;  // the escaped character is literal
        } else if (c == u'\'') {
          quote = Quote::single;
        } else if (c == u'"') {
          quote = Quote::dquote;
        } else {
          unquoted[i] = true;
        }
        break;
      case Quote::single:
        if (c == u'\'')
          quote = Quote::none;
        break;
      case Quote::dquote:
        if (c == u'\\')
          ++i;
        else if (c == u'"')
          quote = Quote::none;
        break;
    }
  }
  return unquoted;
}

// The word starting at `i` (after blanks), with quote characters removed; `i` moves past it.
QString nextWord(const QString& line, qsizetype& i) {
  while (i < line.size() && isBlank(line[i]))
    ++i;
  QString word;
  while (i < line.size() && !endsWord(line[i])) {
    if (line[i] != u'\'' && line[i] != u'"' && line[i] != u'\\')
      word += line[i];
    ++i;
  }
  return word;
}

QString baseName(const QString& word) {
  return word.mid(word.lastIndexOf(u'/') + 1);
}

// Whether the command after a pipe at `i` is a shell, possibly behind sudo, env and the like.
bool commandIsShell(const QString& line, qsizetype i) {
  static const QStringList wrappers = {QStringLiteral("sudo"),    QStringLiteral("doas"),
                                       QStringLiteral("env"),     QStringLiteral("exec"),
                                       QStringLiteral("command"), QStringLiteral("nohup"),
                                       QStringLiteral("xargs"),   QStringLiteral("time")};
  static const QStringList shells = {
      QStringLiteral("sh"),   QStringLiteral("bash"),   QStringLiteral("zsh"),
      QStringLiteral("dash"), QStringLiteral("ksh"),    QStringLiteral("mksh"),
      QStringLiteral("ash"),  QStringLiteral("fish"),   QStringLiteral("csh"),
      QStringLiteral("tcsh"), QStringLiteral("busybox")};
  bool afterWrapper = false;
  while (i < line.size()) {
    const QString word = baseName(nextWord(line, i)).toLower();
    if (word.isEmpty())
      return false;
    if (shells.contains(word))
      return true;
    const bool option = word.startsWith(u'-') || (afterWrapper && word.contains(u'='));
    if (wrappers.contains(word) || (afterWrapper && option)) {
      afterWrapper = true;
      continue;
    }
    return false;
  }
  return false;
}

}  // namespace

ShellLineScan ShellLineScan::of(const QString& line) {
  ShellLineScan scan;
  const QList<bool> unquoted = unquotedPositions(line);
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (!unquoted[i])
      continue;
    const QChar c = line[i];
    if (c == u'<' || c == u'>') {
      scan.hasRedirection = true;
    } else if (c == u'|') {
      if (i + 1 < line.size() && line[i + 1] == u'|') {
        ++i;  // "||" runs the next command on failure; it pipes nothing
        continue;
      }
      qsizetype next = i + 1;
      if (next < line.size() && line[next] == u'&')
        ++next;
      if (commandIsShell(line, next))
        scan.pipesIntoShell = true;
    }
  }
  return scan;
}

}  // namespace orvane

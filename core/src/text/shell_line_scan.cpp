#include "core/src/text/shell_line_scan.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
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

// How a command that runs another command is written: the options that take a separate
// argument, the operands it takes before the command (timeout's duration), and the options
// that make it start a shell of its own ("sudo -s").
struct Wrapper {
  QStringList optionsWithArgument;
  int operandsBeforeCommand = 0;
  QStringList shellOptions;
};

const QHash<QString, Wrapper>& wrappers() {
  static const QHash<QString, Wrapper> table = {
      {QStringLiteral("sudo"),
       {{QStringLiteral("-u"),           QStringLiteral("-g"),
         QStringLiteral("-C"),           QStringLiteral("-D"),
         QStringLiteral("-h"),           QStringLiteral("-p"),
         QStringLiteral("-r"),           QStringLiteral("-t"),
         QStringLiteral("-U"),           QStringLiteral("-T"),
         QStringLiteral("--user"),       QStringLiteral("--group"),
         QStringLiteral("--close-from"), QStringLiteral("--chdir"),
         QStringLiteral("--host"),       QStringLiteral("--prompt"),
         QStringLiteral("--role"),       QStringLiteral("--type"),
         QStringLiteral("--other-user"), QStringLiteral("--command-timeout")},
        0,
        {QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--shell"),
         QStringLiteral("--login")}}},
      {QStringLiteral("doas"),
       {{QStringLiteral("-u"), QStringLiteral("-C")}, 0, {QStringLiteral("-s")}}},
      {QStringLiteral("env"),
       {{QStringLiteral("-u"), QStringLiteral("-C"), QStringLiteral("-S"),
         QStringLiteral("--unset"), QStringLiteral("--chdir"), QStringLiteral("--split-string")}}},
      {QStringLiteral("nice"), {{QStringLiteral("-n"), QStringLiteral("--adjustment")}}},
      {QStringLiteral("ionice"),
       {{QStringLiteral("-c"), QStringLiteral("-n"), QStringLiteral("--class"),
         QStringLiteral("--classdata")}}},
      {QStringLiteral("timeout"),
       {{QStringLiteral("-s"), QStringLiteral("-k"), QStringLiteral("--signal"),
         QStringLiteral("--kill-after")},
        1}},
      {QStringLiteral("stdbuf"),
       {{QStringLiteral("-i"), QStringLiteral("-o"), QStringLiteral("-e"),
         QStringLiteral("--input"), QStringLiteral("--output"), QStringLiteral("--error")}}},
      {QStringLiteral("setsid"), {}},
      {QStringLiteral("nohup"), {}},
      {QStringLiteral("xargs"),
       {{QStringLiteral("-a"), QStringLiteral("-d"), QStringLiteral("-E"), QStringLiteral("-I"),
         QStringLiteral("-L"), QStringLiteral("-n"), QStringLiteral("-P"), QStringLiteral("-s"),
         QStringLiteral("--arg-file"), QStringLiteral("--delimiter"), QStringLiteral("--max-args"),
         QStringLiteral("--max-procs"), QStringLiteral("--max-chars"),
         QStringLiteral("--max-lines"), QStringLiteral("--process-slot-var")}}},
      {QStringLiteral("exec"), {{QStringLiteral("-a")}}},
      {QStringLiteral("command"), {}},
      {QStringLiteral("time"), {{QStringLiteral("-f"), QStringLiteral("-o")}}},
  };
  return table;
}

// Programs that run the code they read: shells and script interpreters.
bool isInterpreter(const QString& name) {
  static const QStringList names = {
      QStringLiteral("sh"),   QStringLiteral("bash"),    QStringLiteral("zsh"),
      QStringLiteral("dash"), QStringLiteral("ksh"),     QStringLiteral("mksh"),
      QStringLiteral("ash"),  QStringLiteral("fish"),    QStringLiteral("csh"),
      QStringLiteral("tcsh"), QStringLiteral("busybox"), QStringLiteral("perl"),
      QStringLiteral("ruby"), QStringLiteral("node"),    QStringLiteral("nodejs"),
      QStringLiteral("php"),  QStringLiteral("source"),  QStringLiteral(".")};
  static const QRegularExpression python(QStringLiteral("^python[0-9.]*$"));
  return names.contains(name) || python.match(name).hasMatch();
}

// Whether the option word `word` of `wrapper` is followed by its argument as the next word: a
// listed option written alone (not "--user=root", not "-uroot"), or a cluster of short options
// ending in one ("-Eu root").
bool takesNextWord(const Wrapper& wrapper, const QString& word) {
  if (word.startsWith(QStringLiteral("--")))
    return !word.contains(u'=') && wrapper.optionsWithArgument.contains(word);
  for (qsizetype k = 1; k < word.size(); ++k) {
    if (wrapper.optionsWithArgument.contains(QStringLiteral("-") + word[k]))
      return k == word.size() - 1;  // the rest of the cluster, if any, is the argument
  }
  return false;
}

// Whether the option word starts a shell: a listed option, also inside a cluster of short
// options before any that takes an argument ("-Es", not "-us").
bool startsShell(const Wrapper& wrapper, const QString& word) {
  if (word.startsWith(QStringLiteral("--")))
    return wrapper.shellOptions.contains(word.section(u'=', 0, 0));
  for (qsizetype k = 1; k < word.size(); ++k) {
    const QString option = QStringLiteral("-") + word[k];
    if (wrapper.shellOptions.contains(option))
      return true;
    if (wrapper.optionsWithArgument.contains(option))
      return false;
  }
  return false;
}

bool isAssignment(const QString& word) {
  static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
  return assignment.match(word).hasMatch();
}

// Whether the command after a pipe at `i` is a shell or an interpreter, possibly behind
// wrappers such as sudo, env or timeout with their options and arguments.
bool commandIsShell(const QString& line, qsizetype i) {
  while (i < line.size()) {
    const QString word = nextWord(line, i);
    if (word.isEmpty())
      return false;
    if (isAssignment(word))
      continue;  // "X=1 bash": an environment assignment before the command
    const QString name = baseName(word).toLower();
    if (isInterpreter(name))
      return true;
    const auto wrapper = wrappers().constFind(name);
    if (wrapper == wrappers().constEnd())
      return false;
    // Skips the wrapper's options, their arguments and its leading operands up to the
    // command it runs.
    int operands = wrapper->operandsBeforeCommand;
    bool optionsEnded = false;
    while (i < line.size()) {
      const qsizetype before = i;
      const QString next = nextWord(line, i);
      if (next.isEmpty())
        return false;
      if (!optionsEnded && next == QStringLiteral("--")) {
        optionsEnded = true;
        continue;
      }
      if (!optionsEnded && next.startsWith(u'-') && next.size() > 1) {
        if (startsShell(*wrapper, next))
          return true;
        if (takesNextWord(*wrapper, next))
          nextWord(line, i);
        continue;
      }
      if (isAssignment(next) && name == QStringLiteral("env"))
        continue;
      if (operands > 0) {
        --operands;
        continue;
      }
      i = before;  // the wrapped command: looked at by the outer loop
      break;
    }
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

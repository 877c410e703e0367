/*
 * Turns a minutes summary into display text in two stages. Ordered replacements first unify line
 * ends and break the text around headings and numbered items; a pass over the single lines then
 * trims them and thins out blank ones. The replacements build on each other's line feeds, so their
 * order matters. The heading pattern is built once, on first use, from the same list that callers
 * can read.
 */
#include "core/src/meeting/meeting_summary_formatter.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/src/meeting/meeting_minutes_template.h"
#include "core/src/text/text_trimming.h"

namespace orvane::meeting_summary_formatter {

namespace {

// With this option `\s` also covers Unicode spaces such as U+3000, which Chinese text puts around
// item numbers.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// One pass over every heading followed by a colon. Longer headings are tried first at each
// position, so a heading that ends with a shorter one ("结论与行动项") is never split by it.
const QRegularExpression& headingPattern() {
  static const QRegularExpression pattern = [] {
    QStringList alternatives = headings();
    // Sorting comes before escaping, because the added backslashes would count toward a heading's
    // length.
    std::stable_sort(alternatives.begin(), alternatives.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& heading : alternatives)
      heading = QRegularExpression::escape(heading);
    return QRegularExpression(QStringLiteral("(") + alternatives.join(u'|') +
                              QStringLiteral(")([：:])"));
  }();
  return pattern;
}

bool isHorizontalSpace(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || u == u'\t' || u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
         u == 0x202F || u == 0x205F || u == 0x3000;
}

QString trimHorizontal(const QString& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && isHorizontalSpace(line[begin]))
    ++begin;
  while (end > begin && isHorizontalSpace(line[end - 1]))
    --end;
  return line.mid(begin, end - begin);
}

}  // namespace

const QStringList& headings() {
  static const QStringList all =
      meeting_minutes_template::allSectionHeadings() +
      QStringList{QStringLiteral("Meeting background"), QStringLiteral("Participants"),
                  QStringLiteral("Key conclusions"), QStringLiteral("Action items"),
                  QStringLiteral("Notes")};
  return all;
}

QString formatted(const QString& summary) {
  static const QRegularExpression itemAfterSemicolon(
      QStringLiteral("[；;]\\s*(?=\\p{Nd}{1,2}[.、]\\s*)"), kUnicode);
  static const QRegularExpression itemAfterLineFeed(
      QStringLiteral("\\n\\s*(\\p{Nd}{1,2}[.、])\\s*"), kUnicode);
  static const QRegularExpression colonBeforeBlankLines(QStringLiteral("([：:])\\n{2,}"), kUnicode);

  QString text = summary;
  // CRLF goes first: replacing lone CRs before it would turn one line end into two and so make a
  // blank line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text = trimWhitespaceAndNewlines(text);
  if (text.isEmpty())
    return {};

  // "Action items: 1. Call；2. Write" becomes "Action items:", "1. Call" and "2. Write" on three
  // lines: this step breaks after the colon, the next swaps the semicolon for a line feed, and the
  // third sets one space after each number.
  text.replace(headingPattern(), QStringLiteral("\n\n\\1\\2\n"));
  text.replace(itemAfterSemicolon, QStringLiteral("\n"));
  text.replace(itemAfterLineFeed, QStringLiteral("\n\\1 "));
  // A heading that already had its own line break now has two after the colon; this takes the
  // extra one out again.
  text.replace(colonBeforeBlankLines, QStringLiteral("\\1\n"));

  QStringList kept;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = trimHorizontal(raw);
    // A blank line is kept only after a non-blank one, so leading blanks vanish and "a", "", "",
    // "b" becomes "a", "", "b".
    if (!line.isEmpty() || (!kept.isEmpty() && !kept.last().isEmpty()))
      kept.append(line);
  }
  while (!kept.isEmpty() && kept.last().isEmpty())
    kept.removeLast();
  return kept.join(u'\n');
}

}  // namespace orvane::meeting_summary_formatter

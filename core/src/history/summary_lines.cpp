/*
 * Cuts a summary into lines and cleans single lines, looking at one UTF-16 unit at a time. That is
 * enough because each break or decoration character fits in one unit.
 */
#include "core/src/history/summary_lines.h"

namespace orvane {

namespace {

bool isLineBreak(char16_t c) {
  switch (c) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
      return true;
    default:
      return false;
  }
}

bool isListDecoration(char16_t c) {
  switch (c) {
    case u' ':
    case u'\t':
    case u'-':
    case u'•':
    case u'*':
    case u'.':
    case u'、':
    case u':':
    case u'：':
      return true;
    default:
      return c >= u'0' && c <= u'9';
  }
}

}  // namespace

QStringList splitSummaryLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!isLineBreak(c))
      continue;
    lines << text.mid(start, i - start);
    // CR LF is one break: without skipping the LF, "a\r\nb" would give an empty line between "a"
    // and "b".
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  // Runs even when nothing is left, so an empty text gives one empty line and "a\n" gives "a" and
  // an empty line.
  lines << text.mid(start);
  return lines;
}

QString stripListDecoration(const QString& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && isListDecoration(line[begin].unicode()))
    ++begin;
  while (end > begin && isListDecoration(line[end - 1].unicode()))
    --end;
  return line.mid(begin, end - begin).trimmed();
}

bool endsWithColon(const QString& line) {
  return line.endsWith(u':') || line.endsWith(u'：');
}

}  // namespace orvane

#include "core/src/meeting/meeting_text.h"

#include <QTextBoundaryFinder>

namespace orvane::meeting_text {

QString trimmed(const QString& text) {
  // QString::trimmed() covers exactly the characters QChar::isSpace() accepts: the Unicode
  // separators, tab to carriage return, U+0085 and the line and paragraph separators.
  return text.trimmed();
}

QString firstGraphemes(const QString& text, qsizetype count) {
  if (count <= 0)
    return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype clusters = 0;
  while (finder.toNextBoundary() != -1) {
    if (++clusters == count)
      return text.left(finder.position());
  }
  return text;
}

}  // namespace orvane::meeting_text

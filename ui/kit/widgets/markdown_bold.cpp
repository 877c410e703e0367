/*
 * Scans from left to right for marker pairs, keeping position just past the last closed pair.
 */
#include "ui/kit/widgets/markdown_bold.h"

namespace orvane {

QList<MarkdownSpan> markdownBoldSpans(const QString& text) {
  static const QString marker = QStringLiteral("**");
  QList<MarkdownSpan> spans;
  qsizetype position = 0;
  for (;;) {
    const qsizetype open = text.indexOf(marker, position);
    if (open < 0)
      break;
    const qsizetype close = text.indexOf(marker, open + 2);
    if (close < 0)
      break;
    if (open > position)
      spans.append({text.mid(position, open - position), false});
    spans.append({text.mid(open + 2, close - open - 2), true});
    position = close + 2;
  }
  // An unclosed marker lands here too, as position has not moved past it: "a**b" comes out as one
  // plain span.
  if (position < text.size())
    spans.append({text.mid(position), false});
  if (spans.isEmpty())
    spans.append({text, false});
  return spans;
}

}  // namespace orvane

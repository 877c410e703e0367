/*
 * Measures and paints styled text in lines of a fixed height. prepare() joins the spans into one
 * string with format ranges, layOut() breaks it into lines with QTextLayout, and layoutLines()
 * applies the line limit and marks the line that needs an ellipsis. The size calculation and
 * paint() both start from layoutLines(), so they agree on the breaks. paint() then lays out each
 * line again by itself, using the character positions found in the first pass. These positions
 * count characters over the joined spans, so preparing the text must not change its length.
 */
#include "ui/kit/widgets/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

const QString kEllipsis = QStringLiteral("\u2026");

struct Prepared {
  QString text;
  QList<QTextLayout::FormatRange> formats;
};

QTextCharFormat formatOf(const TextSpan& span) {
  QTextCharFormat format;
  // The underline is set after the font, because setFont() with FontPropertiesAll also writes the
  // font's own underline setting.
  format.setFont(span.font, QTextCharFormat::FontPropertiesAll);
  format.setForeground(span.color);
  if (span.underline) {
    format.setFontUnderline(true);
    format.setUnderlineColor(span.underlineColor.isValid() ? span.underlineColor : span.color);
  }
  return format;
}

// Line breaks of the text: explicit breaks when wrapping, spaces on a single line (the same
// length, so positions stay valid).
QString withBreaks(QString text, bool wrap) {
  // A QTextLayout holds a single paragraph, so an explicit break has to be a line separator inside
  // it. Without wrapping, "a\nb" becomes "a b".
  const QChar replacement = wrap ? QChar(QChar::LineSeparator) : QChar(u' ');
  for (QChar& c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar(QChar::ParagraphSeparator))
      c = replacement;
  }
  return text;
}

// The text from `from` on, with the span formats moved to match.
Prepared prepare(const QList<TextSpan>& spans, bool wrap, int from = 0) {
  Prepared prepared;
  int position = 0;
  for (const TextSpan& span : spans) {
    const int start = std::max(position, from);
    const int end = position + int(span.text.size());
    if (end > start) {
      QTextLayout::FormatRange range;
      range.start = start - from;
      range.length = end - start;
      range.format = formatOf(span);
      prepared.formats.append(range);
      prepared.text += withBreaks(span.text.mid(start - position), wrap);
    }
    position = end;
  }
  return prepared;
}

// Finds the span that holds the character at `index`: for "ab" and "cde", index 1 is in the first
// and 2 in the second. An index past the end gives the last span, and no spans give null. The
// pointer refers into the list and must not outlive it.
const TextSpan* spanAt(const QList<TextSpan>& spans, int index) {
  int position = 0;
  for (const TextSpan& span : spans) {
    position += int(span.text.size());
    if (index < position)
      return &span;
  }
  return spans.isEmpty() ? nullptr : &spans.last();
}

void layOut(QTextLayout& layout, const Prepared& prepared, const QFont& base, bool wrap,
            qreal width) {
  layout.setText(prepared.text);
  layout.setFont(base);
  layout.setFormats(prepared.formats);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid())
      break;
    // An unwrapped line is left without a width, so it runs on to the end. A wrapped one gets at
    // least 1 pixel, even when the caller passes zero or less.
    if (wrap)
      line.setLineWidth(std::max<qreal>(width, 1));
  }
  layout.endLayout();
}

}  // namespace

TextBlock::TextBlock(QList<TextSpan> spans, qreal lineHeight)
    : spans_(std::move(spans)), lineHeight_(lineHeight) {}

TextBlock::TextBlock(const QString& text, const QFont& font, const QColor& color, qreal lineHeight)
    : TextBlock(QList<TextSpan>{TextSpan{text, font, color}}, lineHeight) {}

QString TextBlock::text() const {
  QString text;
  for (const TextSpan& span : spans_)
    text += span.text;
  return text;
}

// Colours and underlines are left out, so blocks that differ just in these can share stored
// measurements.
bool TextBlock::measuresLike(const TextBlock& other) const {
  return lineHeight_ == other.lineHeight_ && maxLines_ == other.maxLines_ && wrap_ == other.wrap_ &&
         std::equal(spans_.begin(), spans_.end(), other.spans_.begin(), other.spans_.end(),
                    [](const TextSpan& a, const TextSpan& b) {
                      return a.text == b.text && a.font == b.font;
                    });
}

qreal TextBlock::naturalWidth() const {
  if (spans_.isEmpty())
    return 0;
  QTextLayout layout;
  layOut(layout, prepare(spans_, false), spans_.front().font, false, 0);
  return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
}

QList<TextBlock::Line> TextBlock::layoutLines(qreal width) const {
  QList<Line> lines;
  if (spans_.isEmpty())
    return lines;
  QTextLayout layout;
  layOut(layout, prepare(spans_, wrap_), spans_.front().font, wrap_, width);
  const int count = layout.lineCount();
  // A limit of 0 means that the full number of lines is shown.
  const int shown = maxLines_ > 0 ? std::min(count, maxLines_) : count;
  for (int i = 0; i < shown; ++i) {
    const QTextLine line = layout.lineAt(i);
    lines.append(Line{line.textStart(), line.textLength(), line.naturalTextWidth(), false});
  }
  const bool overflowsWidth = !wrap_ && !lines.isEmpty() && lines.front().width > width;
  if (shown < count || overflowsWidth) {
    Line& last = lines.last();
    // The elided line takes in the rest of the text, not just what fitted on it, so that paint()
    // can choose its own cut. It counts as filling the whole width.
    last.length = int(layout.text().size()) - last.start;
    last.elided = true;
    last.width = width;
  }
  return lines;
}

QSizeF TextBlock::sizeFor(qreal width) const {
  const QList<Line> lines = layoutLines(width);
  qreal widest = 0;
  for (const Line& line : lines)
    widest = std::max(widest, std::min(line.width, width));
  // The height comes from the line count, not from the glyphs: 3 lines at a line height of 18 give
  // 54.
  return QSizeF(std::ceil(widest), lines.size() * lineHeight_);
}

int TextBlock::lineCountFor(qreal width) const {
  if (spans_.isEmpty())
    return 0;
  QTextLayout layout;
  layOut(layout, prepare(spans_, wrap_), spans_.front().font, wrap_, width);
  return layout.lineCount();
}

// Draws the lines from the top of `rect`, one lineHeight_ apart. An elided line is first laid out
// unwrapped to find where to cut it, then laid out again with the shortened text. The painter's
// state is restored at the end.
void TextBlock::paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const {
  if (spans_.isEmpty())
    return;
  const QList<Line> lines = layoutLines(rect.width());
  painter.save();
  // Glyphs taller than a tight line (line height 1.0) may overhang it, as in a browser: the
  // clip cuts overflow at the sides, never the descenders.
  const qreal overhang =
      std::max<qreal>(0, QFontMetricsF(spans_.front().font).height() - lineHeight_);
  painter.setClipRect(rect.adjusted(0, -overhang, 0, overhang), Qt::IntersectClip);
  for (int i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const qreal top = rect.top() + i * lineHeight_;
    QTextLayout layout;
    // The formats are rebuilt relative to the start of this line, because the layout below sees
    // just this part of the text.
    Prepared part = prepare(spans_, wrap_, line.start);
    part.text.truncate(line.length);
    qreal ellipsisWidth = 0;
    const TextSpan* cutSpan = nullptr;
    if (line.elided) {
      // Keep as much of the rest as fits before the ellipsis.
      layOut(layout, part, spans_.front().font, false, 0);
      QTextLine single = layout.lineAt(0);
      cutSpan = spanAt(spans_, line.start);
      ellipsisWidth = QFontMetricsF(cutSpan->font).horizontalAdvance(kEllipsis);
      int cut = single.xToCursor(std::max<qreal>(0, rect.width() - ellipsisWidth),
                                 QTextLine::CursorBetweenCharacters);
      // xToCursor() picks the nearest position, which can lie just past the limit. With a width of
      // 100 and an ellipsis of 10, the cut moves back until the text ends at 90 or less.
      while (cut > 0 && single.cursorToX(cut) > rect.width() - ellipsisWidth)
        --cut;
      // Spaces before the ellipsis are dropped, and so is a line separator, which also counts as a
      // space.
      while (cut > 0 && part.text.at(cut - 1).isSpace())
        --cut;
      // The ellipsis is drawn in the font and colour of the last kept character, or of the line's
      // first one when nothing is kept.
      cutSpan = spanAt(spans_, line.start + std::max(0, cut - 1));
      part.text.truncate(cut);
    }
    layOut(layout, part, spans_.front().font, false, 0);
    if (layout.lineCount() == 0)
      continue;
    const QTextLine textLine = layout.lineAt(0);
    // The ellipsis counts in the alignment: 80 of text and 10 of ellipsis, centred in 100, start
    // at 5.
    const qreal width = textLine.naturalTextWidth() + ellipsisWidth;
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
      x += (rect.width() - width) / 2;
    else if (alignment & Qt::AlignRight)
      x += rect.width() - width;
    // Centres the glyphs in the line: 16 high in a line of 20 they start 2 lower. Taller glyphs
    // give a negative offset and overhang both edges.
    const qreal y = top + (lineHeight_ - textLine.height()) / 2;
    painter.setPen(spans_.front().color);
    textLine.draw(&painter, QPointF(x, y));
    if (cutSpan) {
      painter.setFont(cutSpan->font);
      painter.setPen(cutSpan->color);
      // drawText() places text by its baseline, so the ascent is added to the line's top.
      painter.drawText(QPointF(x + textLine.naturalTextWidth(), y + textLine.ascent()), kEllipsis);
    }
  }
  painter.restore();
}

void drawElidedLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, Qt::Alignment alignment) {
  // With the rectangle's height as line height, the centring in paint() places the text in the
  // middle of it.
  TextBlock block(text, font, color, rect.height());
  block.setWrap(false);
  block.setMaxLines(1);
  block.paint(painter, rect, alignment);
}

qreal textAdvance(const QFont& font, const QString& text) {
  // Colour and line height do not affect the width, so any values do here.
  TextBlock block(text, font, Qt::black, 0);
  return block.naturalWidth();
}

}  // namespace orvane

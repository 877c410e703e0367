#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvane {

// A run of text in one font and colour.
struct TextSpan {
  QString text;
  QFont font;
  QColor color;
  bool underline = false;
  QColor underlineColor;  // the text colour when invalid
};

// Plain text in styled spans, laid out in lines of a fixed height and drawn with QTextLayout:
// no markup is ever interpreted, so text from records and the service shows as typed.
class TextBlock {
 public:
  TextBlock() = default;
  TextBlock(QList<TextSpan> spans, qreal lineHeight);
  // One span.
  TextBlock(const QString& text, const QFont& font, const QColor& color, qreal lineHeight);

  // At most `maxLines` lines (0: no limit); the last shown line ends in an ellipsis when text
  // is left over. `wrap` false keeps everything on one line.
  void setMaxLines(int maxLines) { maxLines_ = maxLines; }
  void setWrap(bool wrap) { wrap_ = wrap; }

  const QList<TextSpan>& spans() const { return spans_; }
  QString text() const;

  // The width of the text on one line, unwrapped.
  qreal naturalWidth() const;
  // The size the text takes when wrapped to `width` (width may be less than asked).
  QSizeF sizeFor(qreal width) const;
  // Number of lines the text takes at `width`, before the line limit.
  int lineCountFor(qreal width) const;
  // Lays out exactly as `other` does: the same texts in the same fonts, line height and limits
  // (colours and underlines aside).
  bool measuresLike(const TextBlock& other) const;
  // Draws the text into `rect`, lines from its top, each aligned by `alignment` (left,
  // centre or right).
  void paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment = Qt::AlignLeft) const;

 private:
  struct Line {
    int start = 0;
    int length = 0;
    qreal width = 0;
    bool elided = false;
  };
  QList<Line> layoutLines(qreal width) const;

  QList<TextSpan> spans_;
  qreal lineHeight_ = 0;
  int maxLines_ = 0;
  bool wrap_ = true;
};

// Single-line text, elided at the end to fit `rect`, vertically centred in it.
void drawElidedLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, Qt::Alignment alignment = Qt::AlignLeft);
qreal textAdvance(const QFont& font, const QString& text);

}  // namespace orvane

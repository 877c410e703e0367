/*
 * Measures and paints one centred row of an optional symbol and a label. paint() starts from the
 * same sizeHint() that layout gets, so a box at least that wide leaves the label its full width.
 */
#include "ui/kit/widgets/label_row.h"

#include <QPainter>
#include <algorithm>

#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

qreal LabelRow::iconExtent(const Theme& theme) const {
  if (icon.isEmpty())
    return 0;
  return iconSize.value_or(theme.textPixels(style.size));
}

QSizeF LabelRow::sizeHint(const Theme& theme) const {
  const qreal iconWidth = iconExtent(theme);
  const qreal text = textAdvance(theme.font(style), label);
  const qreal width = (iconWidth > 0 ? iconWidth + iconGap : 0) + text;
  return QSizeF(width, std::max(theme.lineHeight(style), iconWidth));
}

void LabelRow::paint(QPainter& painter, const QRectF& box, const Theme& theme) const {
  const QSizeF natural = sizeHint(theme);
  const qreal width = std::min(natural.width(), box.width());
  qreal x = box.left() + (box.width() - width) / 2;
  const qreal iconWidth = iconExtent(theme);
  if (iconWidth > 0) {
    const QRectF iconBox(x, box.center().y() - iconWidth / 2, iconWidth, iconWidth);
    theme.symbols().paint(painter, iconBox, icon, iconWidth, iconColor.value_or(color),
                          SymbolWeight::regular);
    x += iconWidth + iconGap;
  }
  const qreal lineHeight = theme.lineHeight(style);
  // The row ends at box.left() + (box.width() + width) / 2, and the label gets what is left after
  // x. In a box 100 wide from 0, a natural width of 60 with a 14 symbol and gap 8 moves x from 20
  // to 42, leaving 80 - 42 = 38.
  const QRectF textBox(x, box.center().y() - lineHeight / 2,
                       std::max<qreal>(0, box.left() + (box.width() + width) / 2 - x), lineHeight);
  drawElidedLine(painter, textBox, label, theme.font(style), color);
}

}  // namespace orvane

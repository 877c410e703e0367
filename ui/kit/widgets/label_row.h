#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <optional>

#include "ui/kit/theme/text_role.h"

class QPainter;
class QRectF;

namespace orvane {

class Theme;

// A label with an optional leading symbol, as narrow as its content and centred: the symbol
// (regular weight, at the text size unless given), 8 pixels, then the label on one line,
// ending in an ellipsis when the space is short.
struct LabelRow {
  static constexpr qreal kIconGap = 8;

  QString label;
  TextSpec style;
  QColor color;
  QString icon;  // none when empty
  std::optional<QColor> iconColor;
  std::optional<qreal> iconSize;
  qreal iconGap = kIconGap;

  qreal iconExtent(const Theme& theme) const;
  QSizeF sizeHint(const Theme& theme) const;
  // Centred in `box`; the label shrinks first.
  void paint(QPainter& painter, const QRectF& box, const Theme& theme) const;
};

}  // namespace orvane

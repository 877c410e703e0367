#pragma once

// GoogleTest printers for Qt GUI values, so failed expectations show them readably.

#include <QColor>
#include <QMargins>
#include <QRect>
#include <ostream>

// QString, QSize, QSizeF, QPointF and QRectF are printed by the core printers.
#include "tests/support/qt_printers.h"

inline void PrintTo(const QColor& color, std::ostream* os) {
  *os << color.name(QColor::HexArgb).toStdString();
}
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
  *os << "QPoint(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QMargins& m, std::ostream* os) {
  *os << "QMargins(" << m.left() << ", " << m.top() << ", " << m.right() << ", " << m.bottom()
      << ")";
}

#pragma once

// GoogleTest printers for Qt values, so that failed expectations show text, not bytes.
// Include it in a test that compares QStrings.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QSize& size, std::ostream* os) {
  *os << size.width() << 'x' << size.height();
}

inline void PrintTo(const QSizeF& size, std::ostream* os) {
  *os << size.width() << 'x' << size.height();
}

inline void PrintTo(const QPointF& point, std::ostream* os) {
  *os << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QRectF& rect, std::ostream* os) {
  *os << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
      << ')';
}

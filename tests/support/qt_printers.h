#pragma once

// GoogleTest printers for Qt values, so that failed expectations show text, not bytes.
// Include it in a test that compares QStrings.

#include <QSize>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QSize& size, std::ostream* os) {
  *os << size.width() << 'x' << size.height();
}

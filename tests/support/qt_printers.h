#pragma once

// GoogleTest printers for Qt values, so that failed expectations show text, not bytes.
// Include it in a test that compares QStrings.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

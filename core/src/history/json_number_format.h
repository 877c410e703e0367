#pragma once

#include <QString>
#include <QtGlobal>
#include <string>

namespace orvane {

// Numbers as the deterministic writer spells them.
// Integers: their decimal digits. Reals: an integral value that is zero or below 1e15 in
// magnitude as the integer (3.0 -> "3", -0.0 -> "0"); any other value as the shortest digits
// that read back to the same double, positional from 1e-6 up to (not including) 1e21 with at
// least one digit after the point ("12.5", "1000000000000000.0"), exponential otherwise
// ("1e+21", "1.5e-7").
//
// Non-finite reals: the JSON parser refuses overflowing literals such as 1e999, so no spelling
// reads back as infinity. An infinity is written as the largest finite double of its sign
// ("1.7976931348623157e+308"), which every number reader accepts; NaN, which no document can
// hold, is written "null", which the tolerant readers take as absent.
QString formatJsonNumber(double number);
QString formatJsonNumber(qint64 number);

// The same forms appended as UTF-8, for the writer.
void appendJsonNumber(std::string& out, double number);
void appendJsonNumber(std::string& out, qint64 number);
void appendJsonNumber(std::string& out, quint64 number);

}  // namespace orvane

/*
 * Spells numbers in one fixed form, independent of the locale, so that equal values give equal
 * text. Reals pass three filters, for NaN, infinity and small integral values, before the general
 * path, which takes the shortest digits from std::to_chars and places the point itself.
 */
#include "core/src/history/json_number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace orvane {

namespace {

template <typename Integer>
void appendInteger(std::string& out, Integer number) {
  // Room enough for any 64-bit integer: the longest has 20 characters, so the result needs no
  // error check.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

}  // namespace

void appendJsonNumber(std::string& out, qint64 number) {
  appendInteger(out, number);
}
void appendJsonNumber(std::string& out, quint64 number) {
  appendInteger(out, number);
}

void appendJsonNumber(std::string& out, double number) {
  if (std::isnan(number)) {
    out += "null";
    return;
  }
  if (std::isinf(number))
    number = std::copysign(std::numeric_limits<double>::max(), number);
  // Below 1e15 the cast to long long is exact and cannot overflow.
  if (std::trunc(number) == number && std::fabs(number) < 1e15) {
    appendInteger(out, static_cast<long long>(number));  // -0.0 becomes 0
    return;
  }

  // Shortest round-trip digits, then laid out by hand: "d.ddde±XX" -> digits and exponent.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number),
                                    std::chars_format::scientific);
  const std::string_view scientific(buffer, std::size_t(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.')
      digits += c;
  }
  std::string_view exponentText = scientific.substr(e + 1);  // "+15", "-07"
  // std::from_chars reads a leading minus but refuses a plus.
  if (exponentText.front() == '+')
    exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  const int k = int(digits.size());
  // 12.5 gives digits "125" and exponent 1, so n is 2 and the point falls after two digits;
  // 0.00015 gives "15" and n = -3, so three zeros follow "0.".
  const int n = exponent + 1;  // number = 0.digits × 10^n

  if (number < 0)
    out += '-';
  if (n > -6 && n <= 21) {  // 1e-6 <= |number| < 1e21
    if (k <= n) {
      out += digits;
      out.append(std::size_t(n - k), '0');
      out += ".0";
    } else if (n > 0) {
      out.append(digits, 0, std::size_t(n));
      out += '.';
      out.append(digits, std::size_t(n));
    } else {
      out += "0.";
      out.append(std::size_t(-n), '0');
      out += digits;
    }
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    // Printed anew from the number, which drops the padding: "-07" ends up as "e-7".
    appendInteger(out, std::abs(exponent));
  }
}

QString formatJsonNumber(double number) {
  std::string out;
  appendJsonNumber(out, number);
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString formatJsonNumber(qint64 number) {
  return QString::number(number);
}

}  // namespace orvane

/*
 * Reads JSON values strictly, answering none instead of throwing when the type or range doesn't
 * fit.
 */
#include "core/src/util/json_qt.h"

#include <cmath>
#include <limits>

namespace orvane {

std::optional<QString> jsonText(const nlohmann::json& value) {
  if (!value.is_string())
    return std::nullopt;
  return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<qint64> jsonInteger(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
      return value.get<qint64>();
    // The parser stores non-negative integers as unsigned, so a plain 5 arrives here.
    case nlohmann::json::value_t::number_unsigned: {
      const auto n = value.get<quint64>();
      if (n > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
      return qint64(n);
    }
    case nlohmann::json::value_t::number_float: {
      const double d = value.get<double>();
      // 2^63 is exact as a double; [-2^63, 2^63) is exactly the range of qint64.
      constexpr double limit = 9223372036854775808.0;
      // These tests must precede the cast, which is undefined for values out of range: 3.0 passes,
      // 3.5 fails on trunc.
      if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit)
        return std::nullopt;
      return qint64(d);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace orvane

#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace orvane {

// The double truncated toward zero as a 64-bit integer, or nothing when that integer does not
// exist: NaN, an infinity, or a value outside the signed 64-bit range. Converting such a value
// with a plain cast is undefined behaviour, and the message codec carries all of them.
inline std::optional<std::int64_t> truncatedToInt64(double value) {
  if (!std::isfinite(value))
    return std::nullopt;
  const double whole = std::trunc(value);
  // -2^63 is representable; 2^63 is the first value above the range.
  constexpr double kLowest = -9223372036854775808.0;
  constexpr double kAboveHighest = 9223372036854775808.0;
  if (whole < kLowest || whole >= kAboveHighest)
    return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

}  // namespace orvane

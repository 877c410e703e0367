/*
 * Turns a configured number of minutes into an optional recording limit and tests elapsed time
 * against it; resolve hands its value to fromMinutes, so the same range checks apply to the
 * environment variable.
 */
#include "core/src/meeting/meeting_duration_limit.h"

#include <cmath>

namespace orvane {

namespace {

const QString kVariable = QStringLiteral("LUMETH_MEETING_MAX_MINUTES");
constexpr double kTwoToThe63 = 9223372036854775808.0;

}  // namespace

std::optional<Duration> MeetingDurationLimit::resolve(const QProcessEnvironment& environment) {
  double minutes = kDefaultMinutes;
  if (environment.contains(kVariable)) {
    bool ok = false;
    const double parsed = environment.value(kVariable).trimmed().toDouble(&ok);
    if (ok && !std::isnan(parsed))
      minutes = parsed;
  }
  return fromMinutes(minutes);
}

std::optional<Duration> MeetingDurationLimit::fromMinutes(double minutes) {
  if (std::isnan(minutes))
    minutes = kDefaultMinutes;
  if (minutes <= 0 || std::isinf(minutes))
    return std::nullopt;
  const double micros = minutes * 60 * 1'000'000;
  // llround has no defined result from 2^63 upwards, and 2^63 itself is exact as a double, so the
  // test must include equality.
  if (micros >= kTwoToThe63)
    return std::nullopt;
  // Half a minute, 0.5, becomes 30,000,000 microseconds.
  return Duration(std::llround(micros));
}

bool MeetingDurationLimit::isReached(Duration elapsed, std::optional<Duration> limit) {
  return limit && elapsed >= *limit;
}

}  // namespace orvane

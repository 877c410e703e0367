/*
 * Derives the number and heights of the waveform bars from a history of levels and the capsule's
 * sizing. Missing and NaN levels count as silence and stand at the floor.
 */
#include "platform/src/overlay/waveform_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvane::platform::waveform_geometry {

std::size_t barCount(const OverlayCapsuleMetrics::Sizing& sizing,
                     const std::vector<float>& levels) {
  const auto bars = static_cast<std::size_t>(std::max<qint64>(sizing.waveformBarCount, 0));
  return std::min(bars, levels.size());
}

float levelAt(const std::vector<float>& levels, std::size_t index) {
  return index < levels.size() ? levels[index] : 0.0F;
}

double barHeight(const OverlayCapsuleMetrics::Sizing& sizing, const std::vector<float>& levels,
                 std::size_t index) {
  const float level = levelAt(levels, index);
  const double clamped = std::isnan(level) ? 0.0 : std::clamp(static_cast<double>(level), 0.0, 1.0);
  // Taking at least two bars keeps the centre at 0.5 or more, so the division below never meets
  // zero. With five bars the centre is 2: bar 0 gets a taper of 0.82, bar 2 gets 1.
  const double centre = static_cast<double>(std::max<qint64>(sizing.waveformBarCount, 2) - 1) / 2;
  const double taper = 1 - kBarTaper * std::abs(static_cast<double>(index) - centre) / centre;
  return clamped * (sizing.waveformHeight - kBarFloor) * taper + kBarFloor;
}

double compactBarHeight(const std::vector<float>& levels, std::size_t index) {
  if (index >= levels.size())
    return kBarFloor;
  const double level = std::isnan(levels[index]) ? 0.0 : levels[index];
  // A level of 0.5 gives 10.5; from 1 upwards the height stays at 18.
  if (level < 1)
    return std::max(level, 0.0) * 15 + kBarFloor;
  return 18;
}

}  // namespace orvane::platform::waveform_geometry

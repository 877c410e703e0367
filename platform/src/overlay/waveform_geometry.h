#pragma once

#include <vector>

#include "platform/src/overlay/overlay_capsule_tokens.h"

namespace orvane::platform::waveform_geometry {

// A silent bar's height.
inline constexpr double kBarFloor = 3;
// How much shorter than the centre bar the outermost bars are, as a share of the range.
inline constexpr double kBarTaper = 0.18;

// Bars drawn: the shorter of the bar count and the history.
std::size_t barCount(const OverlayCapsuleMetrics::Sizing& sizing, const std::vector<float>& levels);
// The level of bar i, 0 outside the history.
float levelAt(const std::vector<float>& levels, std::size_t index);
// Taller towards the centre of the row; a silent bar stands at the floor.
double barHeight(const OverlayCapsuleMetrics::Sizing& sizing, const std::vector<float>& levels,
                 std::size_t index);
// The compact row's bar: 3 to 18 high.
double compactBarHeight(const std::vector<float>& levels, std::size_t index);

}  // namespace orvane::platform::waveform_geometry

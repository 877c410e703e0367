#pragma once

#include <cmath>

namespace orvane {

// The input level the overlay shows: 0 for not-a-number and below 0, 1 above 1.
inline double clampOverlayLevel(double level) {
  if (std::isnan(level) || level < 0)
    return 0;
  return level > 1 ? 1 : level;
}

}  // namespace orvane

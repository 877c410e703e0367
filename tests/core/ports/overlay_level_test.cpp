/*
 * Checks that an overlay level is limited to the range 0 to 1, with each infinity going to its
 * nearer end.
 */
#include "core/src/ports/overlay_level.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

TEST(ClampOverlayLevel, KeepsTheLevelBetweenZeroAndOne) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // NaN compares false with every number, so plain range checks can let it through; here it must
  // become 0.0.
  const std::pair<double, double> cases[] = {
      {1.7, 1.0},   {std::numeric_limits<double>::quiet_NaN(), 0.0},
      {-0.2, 0.0},  {0.0, 0.0},
      {0.35, 0.35}, {1.0, 1.0},
      {kInf, 1.0},  {-kInf, 0.0},
  };
  for (const auto& [level, sent] : cases)
    EXPECT_EQ(clampOverlayLevel(level), sent) << level;
}

}  // namespace
}  // namespace orvane

#pragma once

namespace orvane {

// The overlay's top-left corner in screen points.
struct OverlayOrigin {
  double x = 0;
  double y = 0;

  bool operator==(const OverlayOrigin&) const = default;
};

}  // namespace orvane

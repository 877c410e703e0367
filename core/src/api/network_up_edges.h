#pragma once

#include <optional>

namespace orvane {

// Turns the readings of whether the network reaches beyond this machine into the moments it
// came up: the first reading only sets where it stands, and only a reading "online" after one
// that was not counts, once.
class NetworkUpEdges {
 public:
  // Whether this reading is the network coming up.
  bool read(bool online) {
    const bool up = online && last_.has_value() && !*last_;
    last_ = online;
    return up;
  }

 private:
  std::optional<bool> last_;
};

}  // namespace orvane

#pragma once

#include <cstdint>

namespace orvane::platform {

// The version of the channel protocol this native side speaks.
struct OrvaneContract {
  static constexpr std::int64_t version = 2;
};

}  // namespace orvane::platform

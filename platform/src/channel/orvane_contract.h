#pragma once

#include <QStringList>
#include <cstdint>

namespace orvane::platform {

// The version of the channel protocol this native side speaks.
struct OrvaneContract {
  static constexpr std::int64_t version = 2;

  // The names of every method the handler dispatches, in the order "capabilities" answers
  // them; made from the dispatch table itself.
  static QStringList implementedMethods();
};

}  // namespace orvane::platform

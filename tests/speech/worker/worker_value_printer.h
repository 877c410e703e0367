/*
 * Lets GoogleTest print a worker value as readable text when a comparison fails; the test library
 * finds the function by its name and the value's namespace.
 */
#pragma once

#include <ostream>

#include "speech/src/worker/worker_value.h"

namespace orvane {

// Readable worker messages in test failures.
inline void PrintTo(const WorkerValue& value, std::ostream* out) {
  std::visit(
      [out](const auto& item) {
        using T = std::decay_t<decltype(item)>;
        // The branches are chosen at compile time, since each compiles only for its own type. The
        // last one takes lists and prints their items by recursion: a list of 1, true and three
        // bytes gives [1, true, <3 bytes>].
        if constexpr (std::is_same_v<T, std::monostate>) {
          *out << "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          *out << (item ? "true" : "false");
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          *out << item;
        } else if constexpr (std::is_same_v<T, QString>) {
          *out << '"' << item.toStdString() << '"';
        } else if constexpr (std::is_same_v<T, QByteArray>) {
          *out << "<" << item.size() << " bytes>";
        } else {
          *out << '[';
          for (std::size_t i = 0; i < item.size(); ++i) {
            if (i)
              *out << ", ";
            PrintTo(item[i], out);
          }
          *out << ']';
        }
      },
      value.data);
}

}  // namespace orvane

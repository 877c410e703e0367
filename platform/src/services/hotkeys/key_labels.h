#pragma once

#include <QString>

namespace orvane::platform {

// The display label of a logical key code in the current keyboard layout.
class KeyLabels {
 public:
  virtual ~KeyLabels() = default;

  // The code is trimmed; an empty code gives "Key ?"; an unknown code comes back unchanged.
  virtual QString label(const QString& key) = 0;
};

}  // namespace orvane::platform

/*
 * Turns the modifier bit mask into a list by probing it with each value wireValues yields.
 */
#include "platform/src/keys/modifier_set.h"

namespace orvane::platform {

QList<ModifierKey> ModifierSet::toList() const {
  QList<ModifierKey> list;
  for (const auto modifier : wireValues<ModifierKey>()) {
    if (contains(modifier))
      list.append(modifier);
  }
  return list;
}

}  // namespace orvane::platform

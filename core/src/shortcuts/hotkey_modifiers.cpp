/*
 * Expands the mask into lists by testing each value from wireValues; wireNames takes its order
 * from toList.
 */
#include "core/src/shortcuts/hotkey_modifiers.h"

namespace orvane {

QList<HotkeyModifier> HotkeyModifiers::toList() const {
  QList<HotkeyModifier> list;
  for (const auto modifier : wireValues<HotkeyModifier>()) {
    if (contains(modifier))
      list.append(modifier);
  }
  return list;
}

QStringList HotkeyModifiers::wireNames() const {
  QStringList names;
  for (const auto modifier : toList())
    names.append(toWireName(modifier));
  return names;
}

}  // namespace orvane

/*
 * Maps each modifier to its display symbol; the switch has no default, so a value outside the enum
 * drops through to an empty string.
 */
#include "platform/src/keys/shortcut_enums.h"

namespace orvane::platform {

QString modifierSymbol(ModifierKey modifier) {
  switch (modifier) {
    case ModifierKey::fn:
      return QStringLiteral("Fn");
    case ModifierKey::control:
      return QStringLiteral("⌃");
    case ModifierKey::option:
      return QStringLiteral("⌥");
    case ModifierKey::shift:
      return QStringLiteral("⇧");
    case ModifierKey::command:
      return QStringLiteral("⌘");
  }
  return {};
}

}  // namespace orvane::platform

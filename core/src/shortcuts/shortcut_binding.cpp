/*
 * Renders a binding as diagnostic text; an unbound intent hides the trigger mode it still carries.
 */
#include "core/src/shortcuts/shortcut_binding.h"

namespace orvane {

QString ShortcutBinding::diagnosticLabel(HostPlatform platform) const {
  if (!chord)
    return QStringLiteral("off");
  return chord->displayName(platform) + QStringLiteral(" (") + toWireName(trigger) + u')';
}

}  // namespace orvane

#pragma once

#include <QString>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// Why the global shortcuts are off and how to turn them on again.
QString escapeHatchMessage(HotkeyRuntimeState runtimeState, const AppL10n& l10n, HostPlatform host);

}  // namespace orvane

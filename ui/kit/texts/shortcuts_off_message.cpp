/*
 * Picks the sentence that explains why global shortcuts are off, first by runtime state and then,
 * for the kill switch, by host.
 */
#include "ui/kit/texts/shortcuts_off_message.h"

#include "ui/kit/state/host_platform_rules.h"
#include "ui/kit/texts/inline_text.h"

namespace orvane {

QString escapeHatchMessage(HotkeyRuntimeState runtimeState, const AppL10n& l10n,
                           HostPlatform host) {
  // Every other state falls through to the text about this launch, so callers should ask only
  // while shortcuts are switched off.
  if (runtimeState == HotkeyRuntimeState::disabledKillSwitch) {
    if (isWindowsHost(host)) {
      // Chinese comes first in these calls. The same wording is also kept in shortcut_copy.cpp
      // under shortcutDisabledByFileMessage, so change both together.
      return inlineText(l10n,
                        QStringLiteral("全局快捷键已被 Orvane 数据目录中的 disable-hotkeys "
                                       "文件停用，删除该文件后恢复。"),
                        QStringLiteral("Global shortcuts are disabled by the disable-hotkeys file "
                                       "in the Orvane data folder. Delete it to re-enable."));
    }
    return inlineText(l10n,
                      QStringLiteral("全局快捷键已被 lumeth.shortcuts.disable-tap "
                                     "设置停用，删除该设置后恢复。"),
                      QStringLiteral("Global shortcuts are disabled by the "
                                     "lumeth.shortcuts.disable-tap setting. Remove it to "
                                     "re-enable."));
  }
  return inlineText(l10n, QStringLiteral("本次启动已停用全局快捷键，重启 Orvane 后恢复。"),
                    QStringLiteral("Global shortcuts are off for this launch — restart Orvane "
                                   "to re-enable."));
}

}  // namespace orvane

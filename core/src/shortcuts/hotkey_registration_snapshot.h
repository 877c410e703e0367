#pragma once

#include <map>

#include "core/src/shortcuts/hotkey_intent_status.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// The hot-key service as the last registration left it: its state and the statuses of the
// intents that took part. The default value is the initial snapshot: `notNeeded`, no statuses.
struct HotkeyRegistrationSnapshot {
  HotkeyRuntimeState state = HotkeyRuntimeState::notNeeded;
  std::map<ShortcutIntent, HotkeyIntentStatus> statuses;

  bool operator==(const HotkeyRegistrationSnapshot&) const = default;

  // The state of the service, first rule that applies: the kill switch, off for this launch,
  // nothing bound (`notNeeded`), no statuses (`blocked`), then by the statuses: all registered
  // `running`, some `partial`, none `blocked`.
  static HotkeyRuntimeState resolveState(
      bool disabledThisLaunch, bool hasAnyBinding, bool killSwitchEnabled,
      const std::map<ShortcutIntent, HotkeyIntentStatus>& statuses);

  // The snapshot whose state resolveState gives for these arguments.
  static HotkeyRegistrationSnapshot resolved(bool disabledThisLaunch, bool hasAnyBinding,
                                             bool killSwitchEnabled,
                                             std::map<ShortcutIntent, HotkeyIntentStatus> statuses);
};

}  // namespace orvane

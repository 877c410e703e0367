/*
 * Derives the service state from the switches and the per-intent statuses, then stores both
 * together so that they agree.
 */
#include "core/src/shortcuts/hotkey_registration_snapshot.h"

namespace orvane {

HotkeyRuntimeState HotkeyRegistrationSnapshot::resolveState(
    bool disabledThisLaunch, bool hasAnyBinding, bool killSwitchEnabled,
    const std::map<ShortcutIntent, HotkeyIntentStatus>& statuses) {
  if (killSwitchEnabled)
    return HotkeyRuntimeState::disabledKillSwitch;
  if (disabledThisLaunch)
    return HotkeyRuntimeState::disabledThisLaunch;
  if (!hasAnyBinding)
    return HotkeyRuntimeState::notNeeded;
  // Without this check an empty map would compare 0 with 0 below and count as running.
  if (statuses.empty())
    return HotkeyRuntimeState::blocked;
  std::size_t registered = 0;
  for (const auto& [intent, status] : statuses) {
    if (status.status == HotkeyRegistrationStatus::registered)
      ++registered;
  }
  if (registered == statuses.size())
    return HotkeyRuntimeState::running;
  // With three statuses, two registered give partial and none gives blocked.
  return registered > 0 ? HotkeyRuntimeState::partial : HotkeyRuntimeState::blocked;
}

HotkeyRegistrationSnapshot HotkeyRegistrationSnapshot::resolved(
    bool disabledThisLaunch, bool hasAnyBinding, bool killSwitchEnabled,
    std::map<ShortcutIntent, HotkeyIntentStatus> statuses) {
  // The state must be computed before statuses is moved into the result.
  const auto state = resolveState(disabledThisLaunch, hasAnyBinding, killSwitchEnabled, statuses);
  return {state, std::move(statuses)};
}

}  // namespace orvane

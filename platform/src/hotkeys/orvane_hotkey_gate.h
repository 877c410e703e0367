#pragma once

#include <QString>

#include "platform/src/app/orvane_host_identity.h"

namespace orvane::platform {

class InputMonitoringAccess;
class NativePreferences;

// Whether a global hot-key tap may be installed at all.
struct OrvaneHotkeyGate {
  // Empty when the gate is open; otherwise why it is blocked: "devhost_disabled" or
  // "input_monitoring".
  QString blockedDetail;

  static OrvaneHotkeyGate open() { return {}; }
  static OrvaneHotkeyGate blocked(QString detail) { return {std::move(detail)}; }
  bool isOpen() const { return blockedDetail.isEmpty(); }

  // A development host needs "lumeth.devhost.hotkeys.enabled" (not read on the shipping host);
  // then Input Monitoring access must be granted.
  static OrvaneHotkeyGate current(const NativePreferences& preferences, OrvaneHostKind host,
                                  const InputMonitoringAccess& access);

  bool operator==(const OrvaneHotkeyGate&) const = default;
};

}  // namespace orvane::platform

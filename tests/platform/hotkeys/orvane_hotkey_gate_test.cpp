/*
 * Checks the decision whether global hotkeys may run, made from the kind of host, a stored
 * development switch and the input monitoring access. A table feeds combinations of the three
 * through preferences and access fakes, then a real X11 probe is run against a display that does
 * not exist.
 */
#include <gtest/gtest.h>

#include "platform/src/hotkeys/orvane_hotkey_gate.h"
#include "platform/src/os/x11/x11_input_monitoring_access.h"
#include "tests/support/platform/fake_input_monitoring_access.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableValue;
using Host = OrvaneHostKind;

// The switch matters on the development host alone and is judged before input monitoring: with
// both missing, the detail is "devhost_disabled". It must hold a boolean true; the text "true"
// still blocks.
TEST(OrvaneHotkeyGate, DecisionTable) {
  const QString devhostKey = QStringLiteral("lumeth.devhost.hotkeys.enabled");
  struct Case {
    const char* name;
    Host host;
    std::optional<EncodableValue> devhostEnabled;
    bool inputMonitoring;
    OrvaneHotkeyGate expected;
  };
  const auto blocked = OrvaneHotkeyGate::blocked;
  const Case cases[] = {
      {"shipping, granted", Host::shipping, std::nullopt, true, OrvaneHotkeyGate::open()},
      {"shipping, no input monitoring", Host::shipping, std::nullopt, false,
       blocked("input_monitoring")},
      {"shipping ignores the development switch", Host::shipping, EncodableValue(false), true,
       OrvaneHotkeyGate::open()},
      {"development host without the switch", Host::devHost, std::nullopt, true,
       blocked("devhost_disabled")},
      {"development host switched off", Host::devHost, EncodableValue(false), true,
       blocked("devhost_disabled")},
      {"development host, switch of another kind", Host::devHost, EncodableValue("true"), true,
       blocked("devhost_disabled")},
      {"development host switched on", Host::devHost, EncodableValue(true), true,
       OrvaneHotkeyGate::open()},
      {"development host switched on, no input monitoring", Host::devHost, EncodableValue(true),
       false, blocked("input_monitoring")},
      {"development switch wins over input monitoring", Host::devHost, std::nullopt, false,
       blocked("devhost_disabled")},
  };
  for (const auto& c : cases) {
    // New preferences for each row keep a switch stored by one row from reaching the next.
    MemoryNativePreferences preferences;
    // An absent switch leaves the key unset, which is a different input from a stored false.
    if (c.devhostEnabled)
      preferences.setValue(devhostKey, *c.devhostEnabled);
    const FakeInputMonitoringAccess access(c.inputMonitoring);
    const auto gate = OrvaneHotkeyGate::current(preferences, c.host, access);
    EXPECT_EQ(gate, c.expected) << c.name;
    // An open gate and an empty blocked detail must go together.
    EXPECT_EQ(gate.isOpen(), c.expected.blockedDetail.isEmpty()) << c.name;
  }
}

TEST(OrvaneHotkeyGate, NoDisplayMeansNoInputMonitoring) {
  // A display that cannot exist: the probe must refuse, not hang or crash.
  const X11InputMonitoringAccess access(":54321");
  EXPECT_FALSE(access.isGranted());
  MemoryNativePreferences preferences;
  // The refused probe leads to the same detail as the fake that denies access.
  EXPECT_EQ(OrvaneHotkeyGate::current(preferences, Host::shipping, access),
            OrvaneHotkeyGate::blocked("input_monitoring"));
}

}  // namespace
}  // namespace orvane::platform

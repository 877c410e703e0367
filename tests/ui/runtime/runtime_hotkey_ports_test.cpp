// The composition root's standard ports for the global shortcuts are the channel adapters.
#include <gtest/gtest.h>

#include "bridge/src/adapters/platform_hotkeys.h"
#include "bridge/src/adapters/platform_native_shortcut_table.h"
#include "engine/src/engine.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane::test {
namespace {

TEST(RuntimeHotkeyPorts, StandardPortsAreTheChannelAdapters) {
  engine::Engine engine;
  OrvanePlatform platform(engine.applicationMessenger());
  const RuntimePorts ports = RuntimePorts::standard();
  const std::unique_ptr<HotkeyPort> hotkeys = ports.hotkeys(platform);
  EXPECT_NE(dynamic_cast<PlatformHotkeys*>(hotkeys.get()), nullptr);
  const std::unique_ptr<NativeShortcutTablePort> table = ports.nativeShortcutTable(platform);
  EXPECT_NE(dynamic_cast<PlatformNativeShortcutTable*>(table.get()), nullptr);
}

}  // namespace
}  // namespace orvane::test

#include "platform/src/plugin/platform_backends.h"

#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/os/fake/memory_native_preferences.h"
#include "platform/src/os/fake/memory_platform_backends.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/os/x11/x11_hotkey_service.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "platform/src/services/system/orvane_system_adapter.h"

namespace orvane::platform {

namespace {

// The registry with the clock it reads, kept alive together.
struct ClockedInjectedKeys {
  SystemClock clock;
  InjectedKeyRegistry registry{clock};
};

std::shared_ptr<InjectedKeyRegistry> makeInjectedKeys() {
  auto owner = std::make_shared<ClockedInjectedKeys>();
  return std::shared_ptr<InjectedKeyRegistry>(owner, &owner->registry);
}

}  // namespace

PlatformBackends defaultPlatformBackends() {
  // Each service runs in memory until its Linux backend takes its place here.
  PlatformBackends backends = memoryPlatformBackends();
  const InfoJsonHostBundle bundle = InfoJsonHostBundle::load(InfoJsonHostBundle::installedPath());
  const std::optional<QString> identifier = bundle.identifier();

  backends.bundle = [bundle] { return std::make_unique<InfoJsonHostBundle>(bundle); };
  backends.preferences = [identifier]() -> std::unique_ptr<NativePreferences> {
    // Without an identifier there is no file to name: the preferences last for this run.
    if (!identifier)
      return std::make_unique<MemoryNativePreferences>();
    return std::make_unique<JsonFileNativePreferences>(
        JsonFileNativePreferences::pathFor(*identifier), std::make_shared<SystemScheduler>());
  };
  backends.launch = [identifier] { return std::make_unique<ProcessLaunchState>(identifier); };
  backends.system = [bundle] {
    return std::make_unique<OrvaneSystemAdapter>(bundle.identifier(), bundle.information(),
                                                 OrvaneFolderRoots::standard());
  };
  backends.settings = [](NativePreferences& preferences) {
    return std::make_unique<OrvaneSettingsAdapter>(preferences);
  };
  backends.injectedKeys = makeInjectedKeys();
  backends.hotkeys = [injectedKeys = backends.injectedKeys,
                      host = hostKindFor(identifier)](NativePreferences& preferences) {
    return makeX11HotkeyService(preferences, host, injectedKeys);
  };
  backends.nativeShortcuts = [injectedKeys = backends.injectedKeys, host = hostKindFor(identifier)](
                                 NativePreferences& preferences, bool shiftHeldAtLaunch) {
    return makeX11NativeShortcutService(preferences, shiftHeldAtLaunch, host, injectedKeys);
  };
  return backends;
}

}  // namespace orvane::platform

#include "platform/src/plugin/platform_backends.h"

#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/os/fake/memory_native_preferences.h"
#include "platform/src/os/fake/memory_platform_backends.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/os/pulse/pulse_device_probe.h"
#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_foreground_service.h"
#include "platform/src/os/x11/x11_text_delivery.h"
#include "platform/src/services/permissions/linux_permission_service.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "platform/src/services/system/orvane_system_adapter.h"

namespace orvane::platform {

void useLinuxDesktopServices(PlatformBackends& backends) {
  // Foreground, delivery and the permission probes share one X connection.
  const auto x11 = sharedX11Display();
  backends.foreground = [x11]() -> std::unique_ptr<ForegroundService> {
    std::shared_ptr<X11Display> display = x11();
    if (!display)
      return nullptr;  // no X: the foreground application stays unknown
    return std::make_unique<X11ForegroundService>(std::move(display));
  };
  const std::shared_ptr<InjectedKeyRegistry> injectedKeys = backends.injectedKeys;
  backends.delivery = [x11, injectedKeys] {
    return makeX11TextDelivery(x11(), injectedKeys, std::make_shared<SystemScheduler>());
  };
  backends.permissions = [x11](NativePreferences& preferences) {
    auto pulse = std::make_shared<PulseDeviceProbe>();
    PermissionProbes probes;
    probes.pulse = [pulse] { return pulse->read(); };
    probes.inputInjection = [x11] {
      const std::shared_ptr<X11Display> display = x11();
      return display && display->hasXTest();
    };
    probes.keyObservation = [x11] {
      const std::shared_ptr<X11Display> display = x11();
      return display && display->hasXInput21();
    };
    return std::make_unique<LinuxPermissionService>(std::move(probes), preferences);
  };
}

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

  useLinuxDesktopServices(backends);
  return backends;
}

}  // namespace orvane::platform

/*
 * Fills a PlatformBackends with closures that each build a new in-memory service when called.
 * Those that receive the preferences ignore them, while the Shift latch, host kind, build
 * information and domain are passed on to the service. The injected-key registry differs: it is
 * built at once, and a shared pointer to it is stored.
 */
#include "tests/support/platform/memory_platform_backends.h"

#include "tests/support/platform/memory_app_shell_service.h"
#include "tests/support/platform/memory_delivery_service.h"
#include "tests/support/platform/memory_foreground_service.h"
#include "tests/support/platform/memory_host_bundle.h"
#include "tests/support/platform/memory_key_labels.h"
#include "tests/support/platform/memory_launch_state.h"
#include "tests/support/platform/memory_legacy_hotkey_service.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/platform/memory_native_shortcut_service.h"
#include "tests/support/platform/memory_overlay_service.h"
#include "tests/support/platform/memory_permission_service.h"
#include "tests/support/platform/memory_reminder_scheduler.h"
#include "tests/support/platform/memory_settings_service.h"
#include "tests/support/platform/memory_system_audio_service.h"
#include "tests/support/platform/memory_system_service.h"
#include "tests/support/platform/memory_transcode_service.h"
#include "tests/support/platform/memory_updater_service.h"

namespace orvane::platform {

PlatformBackends memoryPlatformBackends() {
  PlatformBackends backends;
  backends.preferences = [] { return std::make_unique<MemoryNativePreferences>(); };
  backends.bundle = [] { return std::make_unique<MemoryHostBundle>(); };
  // With the defaults the launch proceeds and Shift counts as not held; a test that needs another
  // launch replaces this factory.
  backends.launch = [] { return std::make_unique<MemoryLaunchState>(); };
  backends.system = [](NativePreferences&) { return std::make_unique<MemorySystemService>(); };
  backends.permissions = [](NativePreferences&) {
    return std::make_unique<MemoryPermissionService>();
  };
  backends.keyLabels = [] { return std::make_unique<MemoryKeyLabels>(); };
  backends.delivery = [] { return std::make_unique<MemoryDeliveryService>(); };
  backends.foreground = [] { return std::make_unique<MemoryForegroundService>(); };
  backends.overlay = [](NativePreferences&) { return std::make_unique<MemoryOverlayService>(); };
  backends.hotkeys = [](NativePreferences&) {
    return std::make_unique<MemoryLegacyHotkeyService>();
  };
  // The latch given here shows in the service's state as tapDisabledThisRun, and when true it
  // makes inputMonitoringRequired() false whatever is bound.
  backends.nativeShortcuts = [](NativePreferences&, bool shiftHeld) {
    return std::make_unique<MemoryNativeShortcutService>(shiftHeld);
  };
  backends.settings = [](NativePreferences&) { return std::make_unique<MemorySettingsService>(); };
  backends.transcoder = [] { return std::make_unique<MemoryTranscodeService>(); };
  backends.systemAudio = [](NativePreferences&) {
    return std::make_unique<MemorySystemAudioService>();
  };
  // The information arrives by value and is moved on; the service's constructor takes the host
  // kind first, the reverse of the order here.
  backends.updater = [](NativePreferences&, std::optional<engine::EncodableMap> information,
                        OrvaneHostKind hostKind) {
    return std::make_unique<MemoryUpdaterService>(hostKind, std::move(information));
  };
  // The service keeps the domain in a const field, so a test can read which one it was built with.
  backends.appShell = [](NativePreferences&, std::optional<QString> domain) {
    return std::make_unique<MemoryAppShellService>(std::move(domain));
  };
  backends.reminders = [] { return std::make_unique<MemoryReminderScheduler>(); };
  // The registry reads a clock that lives as long as the registry.
  struct InjectedKeys {
    // The clock must stay declared before the registry: members are built in this order and
    // destroyed in reverse, so the clock exists before the registry is given it and outlasts it.
    SystemClock clock;
    InjectedKeyRegistry registry{clock};
  };
  auto injectedKeys = std::make_shared<InjectedKeys>();
  // This shared_ptr points at the registry but shares ownership of the whole struct, so the clock
  // too lives until the last copy of the pointer is gone.
  backends.injectedKeys =
      std::shared_ptr<InjectedKeyRegistry>(injectedKeys, &injectedKeys->registry);
  return backends;
}

}  // namespace orvane::platform

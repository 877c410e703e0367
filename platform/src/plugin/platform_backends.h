#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/util/scheduler.h"
#include "engine/src/encodable_value.h"
#include "platform/src/app/host_bundle.h"
#include "platform/src/app/launch_state.h"
#include "platform/src/app/orvane_host_identity.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/os/foreground_service.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/os/native_preferences.h"
#include "platform/src/os/reminder_scheduler.h"
#include "platform/src/overlay/overlay_service.h"
#include "platform/src/services/app_shell/app_shell_service.h"
#include "platform/src/services/audio/system_audio_service.h"
#include "platform/src/services/audio/transcode_service.h"
#include "platform/src/services/delivery/delivery_service.h"
#include "platform/src/services/hotkeys/key_labels.h"
#include "platform/src/services/hotkeys/legacy_hotkey_service.h"
#include "platform/src/services/hotkeys/native_shortcut_service.h"
#include "platform/src/services/permissions/permission_service.h"
#include "platform/src/services/settings/settings_service.h"
#include "platform/src/services/system/system_service.h"
#include "platform/src/services/updater/updater_service.h"

namespace orvane::platform {

class InjectedKeyRegistry;
class QueuedTextDelivery;
class X11Display;

// How the plug-in makes each of its services: the Linux backends in the application, in-memory
// ones in tests. The plug-in calls each factory at most once, at the moment the service is
// due (at construction, when it starts observing, or on the first call that needs it).
// Services that every host has must be given. A missing factory of the delivery, foreground,
// overlay or legacy hot-key service leaves that service absent, and its methods answer as an
// absent service does.
struct PlatformBackends {
  template <typename Service, typename... Args>
  using Factory = std::function<std::unique_ptr<Service>(Args...)>;

  // The application's own injected key sequences: delivery registers them before it types,
  // the keyboard edge recognises them so that they never fire a shortcut.
  std::shared_ptr<InjectedKeyRegistry> injectedKeys;

  // The native preference store that every service shares.
  Factory<NativePreferences> preferences;
  Factory<HostBundle> bundle;
  Factory<LaunchState> launch;
  // The save dialog speaks the interface language stored in the preferences.
  Factory<SystemService, NativePreferences&> system;
  Factory<PermissionService, NativePreferences&> permissions;
  Factory<KeyLabels> keyLabels;

  Factory<DeliveryService> delivery;
  Factory<ForegroundService> foreground;
  Factory<OverlayService, NativePreferences&> overlay;
  Factory<LegacyHotkeyService, NativePreferences&> hotkeys;

  Factory<NativeShortcutService, NativePreferences&, bool /*shiftHeldAtLaunch*/> nativeShortcuts;
  Factory<SettingsService, NativePreferences&> settings;
  Factory<TranscodeService> transcoder;
  // Reads the stored system-audio opt-in from the preferences.
  Factory<SystemAudioService, NativePreferences&> systemAudio;
  Factory<UpdaterService, NativePreferences&, std::optional<engine::EncodableMap> /*information*/,
          OrvaneHostKind>
      updater;
  Factory<AppShellService, NativePreferences&, std::optional<QString> /*domain*/> appShell;
  Factory<ReminderScheduler> reminders;
};

struct OrvaneFolderRoots;
struct OrvanePathLayout;

// How this process reads its launch facts on the Linux desktop: Shift from the X server's
// keyboard state, the host's preferences from their JSON file.
LaunchReaders linuxLaunchReaders();

// The backends the registered plug-in uses.
PlatformBackends defaultPlatformBackends();
// Where the reminder scheduler keeps its reminders: a private file of the application-data
// folder.
QString reminderFilePath(const OrvaneFolderRoots& roots, const OrvanePathLayout& layout);

// Puts the Linux desktop's foreground watcher, text delivery and permission probes into
// `backends`: one X connection of their own (opened when first needed) and the sound server.
// Delivery registers its keys in `backends.injectedKeys`.
void useLinuxDesktopServices(PlatformBackends& backends);

// The text delivery of the X11 desktop: the delivery queue over the clipboard and XTest of
// `display` (see x11DeliveryOperations; `waylandSession` is isWaylandSession() in the program).
std::unique_ptr<QueuedTextDelivery> makeX11TextDelivery(
    std::shared_ptr<X11Display> display, std::shared_ptr<InjectedKeyRegistry> injectedKeys,
    std::shared_ptr<Scheduler> scheduler, bool waylandSession);

}  // namespace orvane::platform

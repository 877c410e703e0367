#pragma once

#include <QPointer>
#include <memory>

#include "core/src/util/logger.h"
#include "platform/src/plugin/display_change_watcher.h"
#include "platform/src/plugin/orvane_event_sink.h"
#include "platform/src/plugin/platform_backends.h"

namespace orvane::platform {

// Every service of the plug-in, owned for the life of the plug-in, and the wiring of their
// callbacks to the event sink. A service moves only from absent to present. The method
// handlers reach the services through here; all of it runs on the main thread.
class PluginServices {
 public:
  PluginServices(PlatformBackends backends, std::shared_ptr<OrvaneEventSink> events);
  ~PluginServices();
  PluginServices(const PluginServices&) = delete;
  PluginServices& operator=(const PluginServices&) = delete;

  OrvaneEventSink& events() { return *events_; }

  // From construction.
  NativePreferences& preferences() { return *preferences_; }
  HostBundle& bundle() { return *bundle_; }
  SystemService& system() { return *system_; }
  PermissionService& permissions() { return *permissions_; }
  KeyLabels& keyLabels() { return *keyLabels_; }

  // From startObserving; null before, or when this host has no such service.
  DeliveryService* delivery() { return delivery_.get(); }
  ForegroundService* foreground() { return foreground_.get(); }
  OverlayService* overlay() { return overlay_.get(); }
  LegacyHotkeyService* hotkeys() { return hotkeys_.get(); }
  // The native shortcut table when it exists; never creates it.
  NativeShortcutService* existingNativeShortcuts() { return nativeShortcuts_.get(); }

  // Created on first use, then the same one.
  SettingsService& settingsAdapter();
  NativeShortcutService& nativeShortcutAdapter();
  TranscodeService& audioTranscode();
  SystemAudioService& systemAudioAdapter();
  UpdaterService& updaterAdapter();
  AppShellService& appShellAdapter();
  // Shared with the reminder tasks in flight, which may outlive the plug-in.
  std::shared_ptr<ReminderScheduler> reminderScheduler();

  // Creates the delivery, foreground, overlay and legacy hot-key services, pre-warms the
  // shipping host and starts watching the screens. Once, at registration.
  void startObserving();

 private:
  void prewarmShippingSubsystems();
  void onDisplayChanged();
  // The sender of one event type, holding the sink weakly.
  std::function<void(engine::EncodableMap)> sender(const QString& type) const;

  PlatformBackends backends_;
  std::shared_ptr<OrvaneEventSink> events_;
  Logger log_{QStringLiteral("orvane.platform.plugin")};

  std::unique_ptr<NativePreferences> preferences_;
  std::unique_ptr<HostBundle> bundle_;
  std::unique_ptr<LaunchState> launch_;
  std::unique_ptr<SystemService> system_;
  std::unique_ptr<PermissionService> permissions_;
  std::unique_ptr<KeyLabels> keyLabels_;
  std::unique_ptr<DeliveryService> delivery_;
  std::unique_ptr<ForegroundService> foreground_;
  std::unique_ptr<OverlayService> overlay_;
  std::unique_ptr<LegacyHotkeyService> hotkeys_;
  std::unique_ptr<SettingsService> settings_;
  std::unique_ptr<NativeShortcutService> nativeShortcuts_;
  std::unique_ptr<TranscodeService> transcoder_;
  std::unique_ptr<SystemAudioService> systemAudio_;
  std::unique_ptr<UpdaterService> updater_;
  std::unique_ptr<AppShellService> appShell_;
  std::shared_ptr<ReminderScheduler> reminders_;
  std::unique_ptr<DisplayChangeWatcher> displayWatcher_;
};

}  // namespace orvane::platform

#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

#include "ui/runtime/host_system_info.h"

namespace orvane {

namespace engine {
class BinaryMessenger;
}

class AppPaths;
class AudioCapture;
class Clock;
class ForegroundContext;
class HotkeyPort;
class NativeAudioTranscoder;
class NativeShortcutTablePort;
class OrvanePlatform;
class Permissions;
class PlatformOverlay;
class ReminderPort;
class SecureStore;
class SettingsStore;
class SystemAudioRecorder;
class TextDelivery;
class UpdaterHost;

// How the runtime builds each port that the native side or a device provides, one function
// per port. standard() builds them over the channel facade and the engine's plug-ins; where this
// build has no native adapter it leaves the facility absent.
// Tests replace the functions whose ports need real devices.
struct RuntimePorts {
  // "systemInfo" and "buildConfig"; a failure propagates.
  std::function<QCoro::Task<HostDescription>(OrvanePlatform&)> loadHostDescription;
  // "appPaths"; a failure propagates.
  std::function<QCoro::Task<std::unique_ptr<AppPaths>>(OrvanePlatform&)> loadAppPaths;
  // The settings store kept by the native side, opened with its snapshot; a failure propagates.
  std::function<QCoro::Task<std::unique_ptr<SettingsStore>>(OrvanePlatform&)> openNativeSettings;
  // Each answers null when this build has no adapter for the facility.
  std::function<std::unique_ptr<NativeShortcutTablePort>(OrvanePlatform&)> nativeShortcutTable;
  std::function<std::unique_ptr<NativeAudioTranscoder>(OrvanePlatform&)> audioTranscoder;
  std::function<std::unique_ptr<SystemAudioRecorder>(OrvanePlatform&)> systemAudioRecorder;
  std::function<std::unique_ptr<ReminderPort>(OrvanePlatform&)> reminders;
  std::function<std::unique_ptr<UpdaterHost>(OrvanePlatform&)> updater;
  // The keychain store of the service name, over the engine's keychain plug-in.
  std::function<std::unique_ptr<SecureStore>(engine::BinaryMessenger&, const QString& service)>
      secureStore;
  // The microphone capture over the engine's audio recorder, the clock, the optional
  // system-audio recorder, whether system audio may be recorded (asked when a meeting starts)
  // and the private folder of the system audio's scratch files.
  std::function<std::unique_ptr<AudioCapture>(engine::BinaryMessenger&, Clock&,
                                              SystemAudioRecorder*, std::function<bool()>,
                                              const QString& systemAudioFolder)>
      microphone;
  std::function<std::unique_ptr<ForegroundContext>(OrvanePlatform&)> foreground;
  // The overlay port, also styled by the runtime (the capsule's strings, tokens and style keys);
  // the user's actions on the overlay arrive as its events.
  std::function<std::unique_ptr<PlatformOverlay>(OrvanePlatform&)> overlay;
  std::function<std::unique_ptr<HotkeyPort>(OrvanePlatform&)> hotkeys;
  std::function<std::unique_ptr<Permissions>(OrvanePlatform&)> permissions;
  std::function<std::unique_ptr<TextDelivery>(OrvanePlatform&)> textDelivery;

  static RuntimePorts standard();
};

}  // namespace orvane

/*
 * Gives plug-in tests both ends of the platform channel and a view of the services behind it. A
 * HostSetup says which services exist and how the host describes itself; recordingBackends turns
 * it into factories that, except for the bundle's, note a raw pointer to what they make in
 * MemoryServices. PlatformHarness passes these factories to the registration, and a pointer is
 * filled in when its factory runs, at registration or on a later call. Tests then drive the
 * plug-in through ask() or the facade, and read or steer the services through the recorded
 * pointers.
 */
#pragma once

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "bridge/src/channel/orvane_platform.h"
#include "engine/src/engine.h"
#include "engine/src/method_channel.h"
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"
#include "platform/src/plugin/platform_registration.h"
#include "tests/support/await_task.h"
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
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/platform/memory_reminder_scheduler.h"
#include "tests/support/platform/memory_settings_service.h"
#include "tests/support/platform/memory_system_audio_service.h"
#include "tests/support/platform/memory_system_service.h"
#include "tests/support/platform/memory_transcode_service.h"
#include "tests/support/platform/memory_updater_service.h"

namespace orvane::platform::testing {

// The in-memory services behind a registered plug-in, reachable while it lives. Each pointer
// is set when the plug-in makes that service.
struct MemoryServices {
  // These pointers are borrowed: the factory hands the owning unique_ptr to its caller. If a
  // factory ran twice, the pointer would show only the newer service.
  MemoryNativePreferences* preferences = nullptr;
  MemoryLaunchState* launch = nullptr;
  MemorySystemService* system = nullptr;
  MemoryPermissionService* permissions = nullptr;
  MemoryDeliveryService* delivery = nullptr;
  MemoryForegroundService* foreground = nullptr;
  MemoryOverlayService* overlay = nullptr;
  MemoryLegacyHotkeyService* hotkeys = nullptr;
  MemoryNativeShortcutService* nativeShortcuts = nullptr;
  MemorySettingsService* settings = nullptr;
  MemoryTranscodeService* transcoder = nullptr;
  MemorySystemAudioService* systemAudio = nullptr;
  MemoryUpdaterService* updater = nullptr;
  MemoryAppShellService* appShell = nullptr;
  MemoryReminderScheduler* reminders = nullptr;
  // Counts runs of the factory, because a pointer alone cannot tell one creation from two.
  int nativeShortcutsCreated = 0;
  int updatersCreated = 0;
};

// What the host registers, before it is registered: which services exist and how the host
// describes itself.
struct HostSetup {
  // Left empty by default, in which case the tests expect the plug-in to treat the host as a
  // development host.
  std::optional<QString> bundleIdentifier;
  std::optional<engine::EncodableMap> bundleInformation;
  LaunchDecision launchDecision = LaunchDecision::proceed;
  bool shiftHeldAtLaunch = false;
  // A false flag leaves the factory itself empty, which is how the plug-in learns that the host
  // lacks the service.
  bool withDelivery = true;
  bool withForeground = true;
  bool withOverlay = true;
  bool withHotkeys = true;
};

// Memory backends that record the services they make into `made`.
inline PlatformBackends recordingBackends(MemoryServices& made, const HostSetup& setup) {
  // Starts from the complete memory set, so a backend that is not replaced below keeps its
  // default. The factories hold made by reference and may run long after this returns, so it must
  // outlive them.
  PlatformBackends backends = memoryPlatformBackends();
  backends.preferences = [&made] {
    auto service = std::make_unique<MemoryNativePreferences>();
    // The address is taken while the local still owns the service; the return moves it out.
    made.preferences = service.get();
    return service;
  };
  // The setup is copied into the factory because the harness's argument may be a temporary that is
  // gone when the factory runs.
  backends.bundle = [setup] {
    return std::make_unique<MemoryHostBundle>(setup.bundleIdentifier, setup.bundleInformation);
  };
  backends.launch = [&made, setup] {
    auto service =
        std::make_unique<MemoryLaunchState>(setup.launchDecision, setup.shiftHeldAtLaunch);
    made.launch = service.get();
    return service;
  };
  backends.system = [&made](NativePreferences&) {
    auto service = std::make_unique<MemorySystemService>();
    made.system = service.get();
    return service;
  };
  backends.permissions = [&made](NativePreferences&) {
    auto service = std::make_unique<MemoryPermissionService>();
    made.permissions = service.get();
    return service;
  };
  // Cleared first, so that the default memory factory does not stand in for a service the setup
  // leaves out. Foreground, overlay and hotkeys below follow the same pattern.
  backends.delivery = nullptr;
  if (setup.withDelivery) {
    backends.delivery = [&made] {
      auto service = std::make_unique<MemoryDeliveryService>();
      made.delivery = service.get();
      return service;
    };
  }
  backends.foreground = nullptr;
  if (setup.withForeground) {
    backends.foreground = [&made] {
      auto service = std::make_unique<MemoryForegroundService>();
      made.foreground = service.get();
      return service;
    };
  }
  backends.overlay = nullptr;
  if (setup.withOverlay) {
    backends.overlay = [&made](NativePreferences&) {
      auto service = std::make_unique<MemoryOverlayService>();
      made.overlay = service.get();
      return service;
    };
  }
  backends.hotkeys = nullptr;
  if (setup.withHotkeys) {
    backends.hotkeys = [&made](NativePreferences&) {
      auto service = std::make_unique<MemoryLegacyHotkeyService>();
      made.hotkeys = service.get();
      return service;
    };
  }
  // The shift state comes in as an argument from the plug-in, not from the setup, so a test can
  // check that it was carried over from the launch state.
  backends.nativeShortcuts = [&made](NativePreferences&, bool shiftHeld) {
    auto service = std::make_unique<MemoryNativeShortcutService>(shiftHeld);
    made.nativeShortcuts = service.get();
    ++made.nativeShortcutsCreated;
    return service;
  };
  backends.settings = [&made](NativePreferences&) {
    auto service = std::make_unique<MemorySettingsService>();
    made.settings = service.get();
    return service;
  };
  backends.transcoder = [&made] {
    auto service = std::make_unique<MemoryTranscodeService>();
    made.transcoder = service.get();
    return service;
  };
  backends.systemAudio = [&made](NativePreferences&) {
    auto service = std::make_unique<MemorySystemAudioService>();
    made.systemAudio = service.get();
    return service;
  };
  backends.updater = [&made](NativePreferences&, std::optional<engine::EncodableMap> information,
                             OrvaneHostKind hostKind) {
    auto service = std::make_unique<MemoryUpdaterService>(hostKind, std::move(information));
    made.updater = service.get();
    ++made.updatersCreated;
    return service;
  };
  backends.appShell = [&made](NativePreferences&, std::optional<QString> domain) {
    auto service = std::make_unique<MemoryAppShellService>(std::move(domain));
    made.appShell = service.get();
    return service;
  };
  backends.reminders = [&made] {
    auto service = std::make_unique<MemoryReminderScheduler>();
    made.reminders = service.get();
    return service;
  };
  return backends;
}

// One answer as it crossed the channel.
struct Answer {
  enum class Kind { value, error, notImplemented };
  Kind kind = Kind::value;
  engine::EncodableValue value;
  engine::MethodError error;

  // Code and message must match exactly. Details are not compared here, so a test that cares about
  // them checks error.details itself.
  bool isError(const QString& code, const QString& message) const {
    return kind == Kind::error && error.code == code && error.message == message;
  }
};

// One engine in the test process, with the real plug-in registered over in-memory services,
// and the application's facade on the other end.
class PlatformHarness {
 public:
  // The factories refer to the services member, so a harness has to stay where it was built.
  explicit PlatformHarness(const HostSetup& setup = {},
                           const std::function<void(PlatformBackends&)>& adjust = {}) {
    PlatformBackends backends = recordingBackends(services, setup);
    // Real services in place of some memory ones.
    if (adjust)
      adjust(backends);
    // Services made during registration are recorded by the time this returns; the lazy ones are
    // still null.
    plugin_ = &registerOrvanePlatform(engine_, std::move(backends));
  }

  OrvanePlatformPlugin& plugin() { return *plugin_; }
  OrvanePlatform& platform() { return platform_; }
  engine::Engine& engine() { return engine_; }

  // Calls a method on the raw channel and keeps the answer's exact form.
  Answer ask(const QString& method, const engine::EncodableValue& arguments = {}) {
    // Waits for the answer and turns the channel's two exceptions into kinds, so a test can
    // compare refusals as plain values. Any other exception goes on to the test.
    Answer answer;
    try {
      answer.value = orvane::testing::awaitTask(raw_.invokeMethod(method, arguments));
    } catch (const engine::PlatformChannelException& error) {
      answer.kind = Answer::Kind::error;
      answer.error = error.error();
    } catch (const engine::MissingImplementationException&) {
      answer.kind = Answer::Kind::notImplemented;
    }
    return answer;
  }

  // Declared before the engine so that it is there when factories write to it, and is destroyed
  // after the engine.
  MemoryServices services;

 private:
  engine::Engine engine_;
  OrvanePlatformPlugin* plugin_ = nullptr;
  // This and the raw channel take the messenger from engine_ in their initialisers, so engine_ has
  // to be declared above them.
  OrvanePlatform platform_{engine_.applicationMessenger()};
  // Uses the facade's own channel name, so ask() reaches the same handler but sees the answer
  // before the facade interprets it.
  engine::MethodChannel raw_{engine_.applicationMessenger(),
                             QString::fromLatin1(OrvanePlatform::kMethodChannelName)};
};

}  // namespace orvane::platform::testing

/*
 * Fills a table of factory functions with the adapters that run over the platform channel and the
 * engine's messenger. The first three entries are coroutines, because their answers have to be
 * fetched from the native side; the others construct an adapter at once and return ownership of
 * it. The adapters are given the platform or messenger by reference, so the caller has to keep
 * those alive. Since each entry is a separate std::function, a caller can replace one after
 * calling standard() and leave the rest as they are.
 */
#include "ui/runtime/runtime_ports.h"

#include "bridge/src/adapters/channel_system_audio_recorder.h"
#include "bridge/src/adapters/platform_app_paths.h"
#include "bridge/src/adapters/platform_audio_transcoder.h"
#include "bridge/src/adapters/platform_foreground_context.h"
#include "bridge/src/adapters/platform_hotkeys.h"
#include "bridge/src/adapters/platform_native_shortcut_table.h"
#include "bridge/src/adapters/platform_overlay.h"
#include "bridge/src/adapters/platform_permissions.h"
#include "bridge/src/adapters/platform_reminders.h"
#include "bridge/src/adapters/platform_system_info.h"
#include "bridge/src/adapters/platform_text_delivery.h"
#include "bridge/src/audio/engine_recorder_backend.h"
#include "bridge/src/audio/record_audio_capture.h"
#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/storage/secure_storage_store.h"
#include "core/src/ports/native_audio_transcoder.h"
#include "core/src/ports/native_shortcut_table_port.h"
#include "core/src/ports/reminder_port.h"
#include "core/src/ports/settings_store.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/util/unsupported_operation_exception.h"
#include "ui/shell/platform_updater_host.h"

namespace orvane {

namespace {

// Loads the system facts once and copies them into a plain value, so the result does not depend on
// the adapter, which is destroyed when the coroutine ends. An exception from the load passes
// through to the awaiting caller.
QCoro::Task<HostDescription> readHostDescription(OrvanePlatform& platform) {
  auto loading = PlatformSystemInfo::load(platform);
  const std::unique_ptr<PlatformSystemInfo> info = co_await loading;
  // The values are matched to the fields by position, so their order has to follow the declaration
  // of HostDescription; swapping two strings would still compile.
  co_return HostDescription{info->platform(),      info->displayName(),        info->osVersion(),
                            info->hardwareModel(), info->launchModifierHeld(), info->build()};
}

QCoro::Task<std::unique_ptr<AppPaths>> readAppPaths(OrvanePlatform& platform) {
  auto loading = PlatformAppPaths::load(platform);
  // Awaited into a pointer to the AppPaths interface, which is what the caller receives along with
  // ownership.
  std::unique_ptr<AppPaths> paths = co_await loading;
  co_return paths;
}

// The native settings store's adapter is not part of this build: the snapshot is read (so a
// failing native side is told apart), then opening fails, which blocks the window rather than
// keeping preferences that would be lost at quit.
QCoro::Task<std::unique_ptr<SettingsStore>> openNativeSettingsStore(OrvanePlatform& platform) {
  auto snapshot = platform.invokeMap(QStringLiteral("settingsSnapshot"));
  // The reply itself is not used. Awaiting it lets a channel failure surface as its own exception,
  // before the one below is thrown.
  co_await snapshot;
  throw UnsupportedOperationException(
      QStringLiteral("the native settings store is not available in this build"));
}

}  // namespace

// Returns a fresh table by value on each call, so changing one copy does not affect another.
RuntimePorts RuntimePorts::standard() {
  RuntimePorts ports;
  ports.loadHostDescription = &readHostDescription;
  ports.loadAppPaths = &readAppPaths;
  ports.openNativeSettings = &openNativeSettingsStore;
  // The lambda states the interface as its return type, so the concrete adapter is converted to
  // the port type inside it. The entries below follow the same pattern.
  ports.nativeShortcutTable =
      [](OrvanePlatform& platform) -> std::unique_ptr<NativeShortcutTablePort> {
    return std::make_unique<PlatformNativeShortcutTable>(platform);
  };
  // Asked only when the native side declares the method; else the application's own encoder.
  ports.audioTranscoder = [](OrvanePlatform& platform) -> std::unique_ptr<NativeAudioTranscoder> {
    return std::make_unique<PlatformAudioTranscoder>(platform);
  };
  ports.systemAudioRecorder = [](OrvanePlatform& platform) -> std::unique_ptr<SystemAudioRecorder> {
    return std::make_unique<ChannelSystemAudioRecorder>(platform);
  };
  // Asked only when the reminder methods are declared; UnavailableReminders stands in otherwise.
  ports.reminders = [](OrvanePlatform& platform) -> std::unique_ptr<ReminderPort> {
    return std::make_unique<PlatformReminders>(platform);
  };
  // Asked only when the updater methods are declared.
  ports.updater = [](OrvanePlatform& platform) -> std::unique_ptr<UpdaterHost> {
    return std::make_unique<PlatformUpdaterHost>(platform);
  };
  // The service name is handed to each store, so one messenger can serve stores for several
  // services.
  ports.secureStore = [](engine::BinaryMessenger& messenger,
                         const QString& service) -> std::unique_ptr<SecureStore> {
    return std::make_unique<SecureStorageStore>(messenger, service);
  };
  ports.microphone = [](engine::BinaryMessenger& messenger, Clock& clock,
                        SystemAudioRecorder* systemAudio, std::function<bool()> allowed,
                        const QString& systemAudioFolder) -> std::unique_ptr<AudioCapture> {
    // The recorder factory below outlives this call, so it captures the messenger's address by
    // value instead of referring to a parameter. The messenger must outlive the capture.
    engine::BinaryMessenger* recorders = &messenger;
    // The capture gets a function that makes a new backend at each call, not one finished backend.
    // The permission check is also passed on as a function, so it is not evaluated here.
    return std::make_unique<RecordAudioCapture>(
        [recorders] { return std::make_unique<EngineRecorderBackend>(*recorders); }, clock,
        systemAudio, std::move(allowed), systemAudioFolder);
  };
  ports.foreground = [](OrvanePlatform& platform) -> std::unique_ptr<ForegroundContext> {
    return std::make_unique<PlatformForegroundContext>(platform);
  };
  // No interface type is stated here: the entry is declared with PlatformOverlay itself, because
  // the runtime also uses the concrete class for styling.
  ports.overlay = [](OrvanePlatform& platform) {
    return std::make_unique<PlatformOverlay>(platform);
  };
  ports.hotkeys = [](OrvanePlatform& platform) -> std::unique_ptr<HotkeyPort> {
    return std::make_unique<PlatformHotkeys>(platform);
  };
  ports.permissions = [](OrvanePlatform& platform) -> std::unique_ptr<Permissions> {
    return std::make_unique<PlatformPermissions>(platform);
  };
  ports.textDelivery = [](OrvanePlatform& platform) -> std::unique_ptr<TextDelivery> {
    return std::make_unique<PlatformTextDelivery>(platform);
  };
  return ports;
}

}  // namespace orvane

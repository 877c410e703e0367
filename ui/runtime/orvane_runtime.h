#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QProcessEnvironment>
#include <memory>
#include <optional>

#include "bridge/src/channel/platform_capabilities.h"
#include "core/src/diagnostics/voice_input_latency_diagnostics.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/serial_queue.h"
#include "ui/kit/state/save_text_file_result.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane {

namespace engine {
class BinaryMessenger;
}

class ApiClient;
class AppPaths;
class AudioCapture;
class BusinessGraph;
class Clock;
class ForegroundContext;
class HotkeyPort;
class NativeAudioTranscoder;
class NativeShortcutTablePort;
class NativeZephSpeechRecognizer;
class NetworkNotices;
class OrvaneCoordinator;
class OrvanePlatform;
class OverlayCapsule;
class Permissions;
class PlatformOverlay;
class ReminderPort;
class SecureStore;
class SessionManager;
class SettingsStore;
class SystemAudioRecorder;
class SystemInfo;
class TextDelivery;
class UILanguagePreference;
class UpdaterHost;

// What the host hands the runtime. Every field but the messenger has the running
// application's default; tests set their own.
struct RuntimeSetup {
  // The application's end of the engine's messenger; must outlive the runtime.
  engine::BinaryMessenger& messenger;
  // The timers of the whole graph; none: a system scheduler owned by the runtime.
  Scheduler* scheduler = nullptr;
  // The clock; none: the system clock, its monotonic stopwatch started at creation.
  std::unique_ptr<Clock> clock;
  // None: the process environment.
  std::optional<QProcessEnvironment> environment;
  // Where the executable lies (the recogniser looks for "models" beside it); empty: the
  // running program's folder.
  QString executableDir;
  RuntimePorts ports = RuntimePorts::standard();
};

// The one owner of the application library's long-lived objects: the channel facade, the
// settings, the folders, the host description, the account session, the service client, the
// on-device recogniser and the coordinator with its business graph. create() builds it in a
// fixed order in which every platform step may fail without stopping the start: a failed step
// is logged and replaced by a fallback, and where going on could write user data to the wrong
// place the runtime is degraded (the window then shows only the start-up message). Every
// member is set once at creation; optional ones are present or absent for good.
//
// Lives on the main thread; dispose() it (and await that) before destroying it.
class OrvaneRuntime {
 public:
  static constexpr const char* kLoggerName = "orvane.app.runtime";
  // The quit's last waits: the stores' writes still under way, then the settings file.
  static constexpr Millis kStoredWritesLimit{10'000};
  static constexpr Millis kSettingsFlushLimit{2'000};

  // Never fails.
  static QCoro::Task<std::unique_ptr<OrvaneRuntime>> create(RuntimeSetup setup,
                                                            bool modifierHeldAtLaunch);
  ~OrvaneRuntime();
  OrvaneRuntime(const OrvaneRuntime&) = delete;
  OrvaneRuntime& operator=(const OrvaneRuntime&) = delete;

  // Runs every step of the ordered shutdown once, even past a failing one (each failure is
  // logged at SEVERE); then rethrows the first failure. A second call does nothing.
  QCoro::Task<void> dispose();
  bool isDisposed() const { return disposed_; }

  // Through the native side; channel failures reach the caller.
  QCoro::Task<void> openUrl(QString url);
  QCoro::Task<void> revealInFileManager(QString path);
  QCoro::Task<SaveTextFileResult> saveTextFile(QString suggestedName, QString text);

  SettingsStore& settings() const { return *settings_; }
  AppPaths& appPaths() const { return *appPaths_; }
  const SystemInfo& systemInfo() const { return *systemInfo_; }
  Clock& clock() const { return *clock_; }
  Scheduler& scheduler() const { return *scheduler_; }
  UILanguagePreference& uiLanguage() const { return *uiLanguage_; }
  OrvaneCoordinator& coordinator() const;
  BusinessGraph& graph() const { return *graph_; }
  HotkeyPort& hotkeys() const { return *hotkeys_; }
  OrvanePlatform& platform() const { return *platform_; }
  ApiClient& apiClient() const { return *apiClient_; }
  SessionManager& sessionManager() const { return *sessionManager_; }
  // Absent when it could not be built.
  NativeZephSpeechRecognizer* speechRecognizer() const { return recognizer_.get(); }
  NativeShortcutTablePort* nativeShortcutTable() const { return nativeShortcutTable_.get(); }
  NativeAudioTranscoder* audioTranscoder() const { return transcoder_.get(); }
  SystemAudioRecorder* systemAudioRecorder() const { return systemAudio_.get(); }
  ReminderPort* reminders() const { return reminders_.get(); }
  // Present when the native side declares the updater methods and this build has its adapter.
  UpdaterHost* updater() const { return updater_.get(); }
  PlatformOverlay& overlay() const { return *overlay_; }
  // The native side declares the application-shell methods: the menu-bar item and the
  // application menu are its own (through the facade's `PlatformAppShell`).
  bool hasAppShell() const { return hasAppShell_; }
  // The message of the last failed start-up step that sets one.
  const std::optional<LocalizedMessage>& startupMessage() const { return startupMessage_; }
  // The main window must be blocked.
  bool degraded() const { return degraded_; }
  // The settings live in the native side's store (else "settings.json" or memory).
  bool usesNativeSettings() const { return nativeSettings_; }

 private:
  OrvaneRuntime() = default;

  QCoro::Task<void> build(RuntimeSetup setup, bool modifierHeldAtLaunch);
  void fail(const std::optional<LocalizedMessage>& message, bool degrade);
  QCoro::Task<void> openSettingsStore(RuntimePorts& ports);
  QCoro::Task<void> openOptionalFacilities(RuntimePorts& ports);
  // Never fails: an unreadable list declares nothing.
  QCoro::Task<PlatformCapabilities> readCapabilities();
  QCoro::Task<bool> claimsNativeShortcutOwnership();
  void subscribeToAppearance();
  QCoro::Task<void> refreshOverlayAppearance();
  QList<struct DisposalStep> disposalSteps();

  std::unique_ptr<Scheduler> ownScheduler_;
  Scheduler* scheduler_ = nullptr;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<OrvanePlatform> platform_;
  std::unique_ptr<SystemInfo> systemInfo_;
  std::unique_ptr<AppPaths> appPaths_;
  std::unique_ptr<NativeShortcutTablePort> nativeShortcutTable_;
  std::unique_ptr<NativeAudioTranscoder> transcoder_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<UILanguagePreference> uiLanguage_;
  std::unique_ptr<SecureStore> secureStore_;
  std::unique_ptr<ApiClient> apiClient_;
  // Declared before the session manager, which listens to it until it goes.
  std::unique_ptr<NetworkNotices> networkNotices_;
  std::unique_ptr<SessionManager> sessionManager_;
  VoiceInputLatencyDiagnostics latency_;
  std::unique_ptr<NativeZephSpeechRecognizer> recognizer_;
  std::unique_ptr<SystemAudioRecorder> systemAudio_;
  std::unique_ptr<AudioCapture> capture_;
  std::unique_ptr<ForegroundContext> foreground_;
  std::unique_ptr<PlatformOverlay> overlay_;
  std::unique_ptr<HotkeyPort> hotkeys_;
  std::unique_ptr<Permissions> permissions_;
  std::unique_ptr<TextDelivery> textDelivery_;
  std::unique_ptr<ReminderPort> reminders_;
  std::unique_ptr<UpdaterHost> updater_;
  std::unique_ptr<OverlayCapsule> capsule_;
  std::unique_ptr<BusinessGraph> graph_;  // declared last: destroyed first

  QMetaObject::Connection settingsSubscription_;
  // Runs the appearance refreshes one at a time; dispose() waits for them.
  std::unique_ptr<SerialQueue> appearanceRefreshes_;
  // The capability list as read at start.
  PlatformCapabilities declared_;
  std::optional<LocalizedMessage> startupMessage_;
  bool degraded_ = false;
  bool nativeSettings_ = false;
  bool hasAppShell_ = false;
  bool disposed_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane

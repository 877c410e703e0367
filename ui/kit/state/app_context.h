#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/util/localized_message.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/l10n/app_locale.h"
#include "ui/kit/state/account_session.h"
#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/state/runtime_file_actions.h"

namespace orvane {

class AccountModel;
class AppPaths;
class AppearanceModel;
class AvatarModel;
class Clock;
class CoordinatorStateModel;
class FileOpenPanel;
class HotkeyPort;
class KeyLabelsModel;
class MotionPolicy;
class NoFileOpenPanel;
class NoUpdaterHost;
class PermissionLinks;
class ProcessTerminator;
class RecordingProcessTerminator;
class RecordingTrayHost;
class Scheduler;
class SessionManager;
class SettingsStore;
class ShortcutRecorderController;
class SpeechRecognizer;
class SystemInfo;
class TrayHost;
class UILanguagePreference;
class UiLanguageModel;
class UpdaterHost;
class UpdaterModel;

// What the context is built over; all of it must outlive the context.
struct AppContextServices {
  CoordinatorApi& coordinator;
  SettingsStore& settings;
  UILanguagePreference& uiLanguage;
  const SystemInfo& systemInfo;
  AppPaths& appPaths;
  Clock& clock;
  Scheduler& scheduler;
  HotkeyPort& hotkeys;
  AccountSession& account;
  // Absent without an account service or an on-device model.
  SessionManager* sessionManager = nullptr;
  SpeechRecognizer* speechRecognizer = nullptr;
  // The start failed where going on could write user data to the wrong place.
  bool degraded = false;
  std::optional<LocalizedMessage> startupMessage;
  // Opens an address in the default browser.
  std::function<QCoro::Task<void>(QString)> openUrl;
  // The menu-bar item is the native application shell's status item.
  bool hasNativeAppShell = false;
  // The sign-in methods are asked of the service only once the start asks for them
  // (AccountModel::reloadProviders), after the first frame: the window does not wait for the
  // network.
  bool providersAfterFirstFrame = false;
  RuntimeFileActions files;
};

// The shell's hosts of native facilities, installed by the start-up where the native side
// offers them. Each one left out is replaced by its stand-in: a recording tray host, the host
// without an updater, a recording process terminator and a file panel that never chooses.
// Installed hosts must outlive the context.
struct AppContextHosts {
  TrayHost* tray = nullptr;
  UpdaterHost* updater = nullptr;
  ProcessTerminator* processTerminator = nullptr;
  FileOpenPanel* fileOpenPanel = nullptr;
};

// What the context keeps alive for the services that refer to it (the runtime's coordinator
// interface and account facade, for example).
struct AppContextOwned {
  std::unique_ptr<CoordinatorApi> coordinator;
  std::unique_ptr<AccountSession> account;
};

// Everything the views and controllers of the application reach: the runtime's objects behind
// narrow interfaces and the models that views watch. Built once at start and passed by
// reference to every controller and page; there are no globals.
//
// A view connects to the models in its constructor and updates its child widgets in one
// refresh(), never rebuilding them; after every co_await it applies a result only while it
// still exists (QPointer, or QCoro::connect with the view as context), drops superseded results
// by a generation counter, and never shows a failure marked cancelled.
class AppContext {
 public:
  using Services = AppContextServices;
  using Hosts = AppContextHosts;
  using Owned = AppContextOwned;

  // `systemLocale` gives the region of the interface locale.
  explicit AppContext(Services services, Hosts hosts = {},
                      AppLocale systemLocale = AppLocale::fromQLocale(QLocale::system()),
                      Owned owned = {});
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  CoordinatorApi& coordinator() const { return services_.coordinator; }
  SettingsStore& settings() const { return services_.settings; }
  const SystemInfo& systemInfo() const { return services_.systemInfo; }
  AppPaths& appPaths() const { return services_.appPaths; }
  Clock& clock() const { return services_.clock; }
  Scheduler& scheduler() const { return services_.scheduler; }
  HotkeyPort& hotkeys() const { return services_.hotkeys; }
  AccountSession& accountSession() const { return services_.account; }
  SessionManager* sessionManager() const { return services_.sessionManager; }
  SpeechRecognizer* speechRecognizer() const { return services_.speechRecognizer; }
  bool degraded() const { return services_.degraded; }
  bool hasNativeAppShell() const { return services_.hasNativeAppShell; }
  const std::optional<LocalizedMessage>& startupMessage() const { return services_.startupMessage; }
  QCoro::Task<void> openUrl(QString url) const;
  const RuntimeFileActions& files() const { return services_.files; }

  CoordinatorStateModel& coordinatorState() const { return *coordinatorState_; }
  UiLanguageModel& uiLanguage() const { return *uiLanguage_; }
  AppearanceModel& appearance() const { return *appearance_; }
  KeyLabelsModel& keyLabels() const { return *keyLabels_; }
  AccountModel& account() const { return *account_; }
  AvatarModel& avatar() const { return *avatar_; }
  PermissionLinks& permissionLinks() const { return *permissionLinks_; }
  UpdaterModel& updater() const { return *updater_; }
  // Whether decorative animations may run; animations are allowed until told otherwise.
  MotionPolicy& motion() const { return *motion_; }
  TrayHost& trayHost() const { return *hosts_.tray; }
  UpdaterHost& updaterHost() const { return *hosts_.updater; }
  ProcessTerminator& processTerminator() const { return *hosts_.processTerminator; }
  FileOpenPanel& fileOpenPanel() const { return *hosts_.fileOpenPanel; }

  // The texts of the current interface language; take them anew after a language change.
  AppL10n l10n() const;
  // A recorder controller of the current coordinator state and key labels.
  ShortcutRecorderController shortcutRecorder() const;

 private:
  // Declared first: destroyed after everything that refers to it.
  Owned owned_;
  Services services_;
  // The stand-ins of the hosts the start-up did not install.
  std::unique_ptr<RecordingTrayHost> ownTray_;
  std::unique_ptr<NoUpdaterHost> ownUpdater_;
  std::unique_ptr<RecordingProcessTerminator> ownTerminator_;
  std::unique_ptr<NoFileOpenPanel> ownFileOpenPanel_;
  Hosts hosts_;
  std::unique_ptr<CoordinatorStateModel> coordinatorState_;
  std::unique_ptr<UiLanguageModel> uiLanguage_;
  std::unique_ptr<AppearanceModel> appearance_;
  std::unique_ptr<KeyLabelsModel> keyLabels_;
  std::unique_ptr<AccountModel> account_;
  std::unique_ptr<AvatarModel> avatar_;
  std::unique_ptr<PermissionLinks> permissionLinks_;
  std::unique_ptr<UpdaterModel> updater_;
  std::unique_ptr<MotionPolicy> motion_;
};

}  // namespace orvane

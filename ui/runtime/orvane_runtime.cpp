/*
 * Builds the application's long-lived objects in dependency order and later shuts them down in a
 * fixed order. create() runs build(), which first learns the host, folders and capabilities, then
 * opens the settings, the service client and the session, and finally joins the ports in the
 * business graph. Guarded platform steps log a failure, note it through fail() and leave a
 * substitute behind, so later steps still have an object to work with. Afterwards, appearance and
 * language changes pass through a serial queue to the capsule and overlay. dispose() must be
 * awaited before destruction, since the destructor cannot wait for tasks.
 */
#include "ui/runtime/orvane_runtime.h"

#include <QCoreApplication>

#include "bridge/src/adapters/platform_overlay.h"
#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_gates.h"
#include "core/src/api/api_client.h"
#include "core/src/api/client_api_config.h"
#include "core/src/api/qt_network_notices.h"
#include "core/src/auth/secure_store_service.h"
#include "core/src/auth/session_manager.h"
#include "core/src/capture/capture_session.h"
#include "core/src/orchestration/default_scene_detector.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "core/src/ports/app_paths.h"
#include "core/src/ports/audio_capture.h"
#include "core/src/ports/foreground_context.h"
#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/native_audio_transcoder.h"
#include "core/src/ports/native_shortcut_table_port.h"
#include "core/src/ports/permissions.h"
#include "core/src/ports/reminder_port.h"
#include "core/src/ports/secure_store.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/ports/text_delivery.h"
#include "core/src/settings/json_file_settings_store.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "core/src/util/clock.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/state/updater_host.h"
#include "ui/runtime/business_graph.h"
#include "ui/runtime/degraded_app_paths.h"
#include "ui/runtime/disposal_steps.h"
#include "ui/runtime/overlay_capsule.h"
#include "ui/runtime/recognizer_setup.h"
#include "ui/runtime/start_problem_messages.h"
#include "ui/runtime/upgrade_gate_reader.h"

namespace orvane {

namespace {

// Reads the exception text as UTF-8, so non-ASCII characters such as those in a path survive into
// the log.
QString errorText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

LocalizedMessage keyed(const char* key) {
  return LocalizedMessage::keyed(QString::fromLatin1(key));
}

// The optional native facilities follow the capability list on the hosts whose native side
// offers them; the others never have them.
bool facilitiesFollowCapabilities(HostPlatform platform) {
  return platform == HostPlatform::macos || platform == HostPlatform::linux;
}

// Copies the variables into a plain map for the upgrade-gate policy. A variable set to empty text
// keeps its entry, with an empty value.
QMap<QString, QString> environmentMap(const QProcessEnvironment& environment) {
  QMap<QString, QString> map;
  for (const QString& key : environment.keys())
    map.insert(key, environment.value(key));
  return map;
}

}  // namespace

// The constructor is private, so the object is made with new here instead of make_unique. It stays
// at one heap address when the unique_ptr is handed on, which keeps the `this` pointers that
// build() puts into callbacks valid.
QCoro::Task<std::unique_ptr<OrvaneRuntime>> OrvaneRuntime::create(RuntimeSetup setup,
                                                                  bool modifierHeldAtLaunch) {
  std::unique_ptr<OrvaneRuntime> runtime(new OrvaneRuntime());
  auto building = runtime->build(std::move(setup), modifierHeldAtLaunch);
  co_await building;
  co_return runtime;
}

// The destructor body runs before the members are destroyed, so the graph goes while the ports,
// settings and channel it refers to still exist. Disconnecting first keeps a late settings change
// from queuing a refresh on a runtime being torn down.
OrvaneRuntime::~OrvaneRuntime() {
  QObject::disconnect(settingsSubscription_);
  graph_.reset();
}

// Needs the full BusinessGraph type, which the header only declares, and a graph that build() has
// already made.
OrvaneCoordinator& OrvaneRuntime::coordinator() const {
  return graph_->coordinator();
}

// The two arguments act independently. A message replaces the earlier one, no message leaves it
// standing, and degraded_ goes from false to true but not back. Example: a failed contract on a
// release build calls fail(errorInternal, false) and then fail(nullopt, true), so the runtime ends
// degraded and still shows errorInternal.
void OrvaneRuntime::fail(const std::optional<LocalizedMessage>& message, bool degrade) {
  if (message)
    startupMessage_ = message;
  if (degrade)
    degraded_ = true;
}

// The setup is taken by value so that it lives in the coroutine frame across the waits below;
// `ports` refers into it. The order of the steps matters, because later ones read members that
// earlier ones set.
QCoro::Task<void> OrvaneRuntime::build(RuntimeSetup setup, bool modifierHeldAtLaunch) {
  const Logger log(QString::fromLatin1(kLoggerName));
  RuntimePorts& ports = setup.ports;
  const QProcessEnvironment environment =
      setup.environment.value_or(QProcessEnvironment::systemEnvironment());
  clock_ = setup.clock ? std::move(setup.clock) : std::make_unique<SystemClock>();
  // A scheduler from the setup stays the caller's and must outlive the runtime. The runtime's own
  // one sits in ownScheduler_, the first member declared and so the last destroyed, after the
  // objects that hold a reference to it.
  if (setup.scheduler != nullptr) {
    scheduler_ = setup.scheduler;
  } else {
    ownScheduler_ = std::make_unique<SystemScheduler>();
    scheduler_ = ownScheduler_.get();
  }
  const QString executableDir =
      setup.executableDir.isEmpty() ? QCoreApplication::applicationDirPath() : setup.executableDir;

  // 1-2. The channel facade and its contract.
  platform_ = std::make_unique<OrvanePlatform>(setup.messenger);
  // Kept for later, because whether a failed contract blocks the window depends on the release
  // flag, and that is known only once the host description has been loaded.
  bool contractFailed = false;
  try {
    auto checking = platform_->ensureContractVersion();
    co_await checking;
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("platform channel contract check failed: ") + errorText(error));
    contractFailed = true;
    fail(keyed("errorInternal"), false);
  }

  // 3-5. The host description; a failed contract blocks a release build.
  HostDescription host;
  try {
    auto loading = ports.loadHostDescription(*platform_);
    host = co_await loading;
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("systemInfo/buildConfig failed; the host identity, the release "
                              "flag and the app version are all unknown from here on: ") +
               errorText(error));
    // The substitute lets the steps below read a platform, version and build as usual, while the
    // window is blocked.
    host = HostSystemInfo::degraded();
    fail(keyed("errorPlatformUnavailable"), true);
  }
  systemInfo_ = std::make_unique<HostSystemInfo>(host);
  // Passes no message, so the one already set stays. On a build that is not a release the contract
  // failure shows its message without blocking.
  if (contractFailed && host.build.releaseBuild)
    fail(std::nullopt, true);
  const bool shiftHeldAtLaunch = host.launchModifierHeld;

  // 6-7. The application folders.
  try {
    auto loading = ports.loadAppPaths(*platform_);
    appPaths_ = co_await loading;
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("appPaths failed; falling back to a throwaway temp layout and "
                              "blocking the UI — user data must not be written anywhere else: ") +
               errorText(error));
    // The paths object must exist whatever happened, since the settings, the capture and the graph
    // use it below.
    appPaths_ = std::make_unique<DegradedAppPaths>();
    fail(appFoldersFailureMessage(error), true);
  }
  // Runs for the fallback layout too. If an earlier step has already degraded the runtime, this
  // failure is logged but does not replace that step's message.
  try {
    auto ensuring = appPaths_->ensureDirectories();
    co_await ensuring;
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("could not create the app directories under ") +
               appPaths_->appDataDir() + QStringLiteral(": ") + errorText(error));
    if (!degraded_)
      fail(appFoldersFailureMessage(error), true);
  }

  // 8. The optional native facilities, from the capability list read once here.
  auto reading = readCapabilities();
  // Must be stored before openOptionalFacilities() and openSettingsStore(), which read declared_
  // rather than asking the native side again.
  declared_ = co_await reading;
  auto facilities = openOptionalFacilities(ports);
  co_await facilities;

  // 9-10. The settings and the interface language.
  try {
    auto opening = openSettingsStore(ports);
    co_await opening;
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("the settings backend could not be opened; the UI is blocked so "
                              "nothing can be written to a parallel store: ") +
               errorText(error));
    // Reached when openSettingsStore() throws. Preferences then live in memory for this run, and
    // the language and session steps below work on that store like on a real one.
    settings_ = std::make_unique<MemorySettingsStore>();
    nativeSettings_ = false;
    fail(keyed("errorPlatformUnavailable"), true);
  }
  // Works on whichever store was chosen above, the memory one included, and comes before the
  // preference object is built on it.
  UILanguagePreference::prepare(*settings_);
  uiLanguage_ = std::make_unique<UILanguagePreference>(*settings_);

  // 11-14. The secure store, the service client, the upgrade gate and the account session.
  secureStore_ = ports.secureStore(setup.messenger, resolveSecureStoreService(environment));
  apiClient_ = std::make_unique<ApiClient>(
      host.build.appVersion, ClientApiConfig::resolve(host.build, environment), *scheduler_);
  // The wait ends before the session manager exists, so the requests made here cannot reach the
  // handlers that are installed below.
  auto gate = UpgradeGateReader::read(
      *apiClient_, host.build.appVersion,
      UpgradeGatePolicy::fromEnvironment(environmentMap(environment)), *scheduler_);
  co_await gate;
  sessionManager_ = std::make_unique<SessionManager>(*apiClient_, *clock_, *scheduler_,
                                                     *secureStore_, *settings_, *systemInfo_);
  // The handlers capture this bare pointer, not the runtime. The manager is created once and stays
  // in place, so the pointer holds until the runtime is destroyed.
  SessionManager* sessions = sessionManager_.get();
  apiClient_->setOnUnauthorized(
      [sessions](const ApiAuth& refused) { sessions->handleUnauthorized(refused); });
  apiClient_->setOnServiceReached([sessions] { sessions->handleServiceReached(); });
  networkNotices_ = std::make_unique<QtNetworkNotices>();
  sessions->followNetwork(*networkNotices_);

  // 15. The on-device recogniser.
  recognizer_ =
      buildRecognizer(RecognizerSetup{environment, executableDir, *scheduler_, *clock_, latency_});

  // 16-18. System audio, the microphone and the port adapters.
  const PlatformCapabilities& declared = declared_;
  // Both tests must pass: the platform has to be one whose facilities follow the list, and the
  // list has to declare system audio. Otherwise systemAudio_ stays null, and the microphone and
  // the graph receive that null.
  if (facilitiesFollowCapabilities(host.platform) &&
      platform_gates::systemAudioRecorder(declared)) {
    systemAudio_ = ports.systemAudioRecorder(*platform_);
  } else {
    log.info(QStringLiteral("host does not declare systemAudio* (") + declared.toString() +
             QStringLiteral("); meetings record the microphone only"));
  }
  // Read when a meeting starts, once the coordinator exists.
  const std::weak_ptr<const bool> alive = alive_;
  capture_ = ports.microphone(
      setup.messenger, *clock_, systemAudio_.get(),
      [this, alive] {
        // The order of the tests matters. The weak pointer comes first because it captures its own
        // copy and tells whether `this` may still be touched: alive_ is the last member declared,
        // so it expires before the others go. graph_ is null until the end of build() and again
        // once the destructor resets it. In those cases the answer is false, as it is for a
        // permission other than authorized.
        return !alive.expired() && graph_ &&
               graph_->coordinator().state()->permissions.systemAudio ==
                   PermissionStatus::authorized;
      },
      appPaths_->meetingUploadTempDir());
  foreground_ = ports.foreground(*platform_);
  overlay_ = ports.overlay(*platform_);
  hotkeys_ = ports.hotkeys(*platform_);
  permissions_ = ports.permissions(*platform_);
  textDelivery_ = ports.textDelivery(*platform_);
  // Depends on the capability list alone, without the platform test used for system audio;
  // undeclared reminders leave the pointer null.
  if (platform_gates::reminders(declared))
    reminders_ = ports.reminders(*platform_);

  // 19-21. The message look-up, the launch's shortcut switch and the business graph.
  const SettingsStore* settings = settings_.get();
  // Reads the selected language on each call instead of fixing it here, so a language change takes
  // effect at the next look-up. With nothing selected it uses the default language. The capture is
  // the store's pointer, so the store must outlive the look-up.
  LocalizedLookup lookup = [settings](const QString& key, const LocalizedArgs& arguments) {
    return AppL10n::forLanguage(UILanguagePreference::selectedIn(*settings).value_or(
                                    UILanguagePreference::kDefaultLanguage))
        .lookup(key, arguments);
  };
  // Either source is enough: the key state in the host description or the one the caller passed
  // in. With the fallback host description, the caller's flag still counts.
  const bool shortcutsOff = shiftHeldAtLaunch || modifierHeldAtLaunch;
  OrvanePlatform* platform = platform_.get();
  // The values are matched by position, so their order must follow the declaration of
  // BusinessGraphInputs. The look-up is moved in and must not be used in this function afterwards.
  BusinessGraphInputs inputs{*apiClient_,
                             *capture_,
                             *clock_,
                             *scheduler_,
                             *textDelivery_,
                             environment,
                             *foreground_,
                             *hotkeys_,
                             std::move(lookup),
                             shortcutsOff,
                             [platform](QString url) { return platform->openUrl(std::move(url)); },
                             *overlay_,
                             *appPaths_,
                             *permissions_,
                             *sessionManager_,
                             *settings_,
                             *systemInfo_,
                             latency_};
  // The optional parts go in as plain pointers, where null stands for an absent facility. The
  // runtime keeps ownership, so they must outlive the graph.
  inputs.recognizer = recognizer_.get();
  inputs.reminders = reminders_.get();
  inputs.systemAudio = systemAudio_.get();
  inputs.transcoder = transcoder_.get();
  inputs.nativeShortcutTable = nativeShortcutTable_.get();
  graph_ = std::make_unique<BusinessGraph>(std::move(inputs));

  // 22-23. The overlay's style of every presentation, and the product capsule.
  capsule_ = std::make_unique<OverlayCapsule>(*overlay_, *settings_,
                                              platform_gates::overlayCapsule(declared));
  // The capsule's facts are read through this pointer when asked for, not copied here, so they
  // follow the current state. They must not be asked for once the graph is gone, and the
  // destructor removes it first.
  BusinessGraph* graph = graph_.get();
  capsule_->setCoordinatorFacts(
      [graph] {
        return graph->coordinator().state()->voiceInputPolishLevel == VoiceInputPolishLevel::off;
      },
      [graph] { return graph->quickCapture().isPresenting(); },
      [graph](const LocalizedLookup& texts) {
        return graph->scenes().voiceInputStyleDisplayName(texts);
      });
  OverlayCapsule* capsule = capsule_.get();
  // The overlay calls back for the style of a presentation, so the capsule must exist before this
  // hook is set.
  overlay_->setPresentationExtras([capsule](const OverlayPresentation& presentation) {
    return capsule->styleOf(presentation);
  });
  // Awaited before the subscription below is made, so a settings change cannot start a refresh
  // that overlaps this first one.
  auto applying = capsule_->apply();
  co_await applying;

  // 25. Appearance and language changes restyle the capsule.
  subscribeToAppearance();
}

// Needs systemInfo_ and declared_ to be set. On a host outside the capability scheme it returns at
// once, which leaves the pointers null and hasAppShell_ false.
QCoro::Task<void> OrvaneRuntime::openOptionalFacilities(RuntimePorts& ports) {
  const Logger log(QString::fromLatin1(kLoggerName));
  const HostPlatform platform = systemInfo_->platform();
  if (!facilitiesFollowCapabilities(platform))
    co_return;
  const PlatformCapabilities& declared = declared_;

  // The application owns the shortcut table on Linux; only a macOS host may take it over.
  if (platform == HostPlatform::macos) {
    // Three conditions must hold in turn: the methods are declared, the host names itself the
    // owner, and the port delivers an adapter. If one fails, the reason is logged and
    // nativeShortcutTable_ stays null.
    if (!platform_gates::nativeShortcutTable(declared)) {
      log.severe(QStringLiteral("host does not declare the native shortcut table methods (") +
                 declared.toString() +
                 QStringLiteral("); the locally owned table cannot express Fn"));
    } else {
      auto claiming = claimsNativeShortcutOwnership();
      if (!co_await claiming) {
        log.severe(
            QStringLiteral("host answers hotkeyOwnership != native; refusing to assemble "
                           "the native shortcut table"));
      } else if (auto table = ports.nativeShortcutTable(*platform_)) {
        // Ownership is declared only once the adapter is in hand. Were it declared earlier, a
        // missing adapter would leave the facade announcing a native table that the graph does not
        // have.
        platform_->declareNativeShortcutOwnership();
        nativeShortcutTable_ = std::move(table);
      } else {
        log.severe(
            QStringLiteral("the native shortcut table adapter is not part of this build; "
                           "the application keeps the table"));
      }
    }
  }

  // Without the capability transcoder_ stays null, and the graph is later given that null.
  if (platform_gates::audioTranscoder(declared)) {
    transcoder_ = ports.audioTranscoder(*platform_);
  } else {
    log.info(QStringLiteral("host does not declare transcodeToFlac (") + declared.toString() +
             QStringLiteral("); only the application's own FLAC encoder will be used, so an old "
                            "CAF recording cannot be collected"));
  }

  // The capability alone does not promise an updater: the port may still return none, so users of
  // updater() must test for null.
  if (platform_gates::updater(declared)) {
    updater_ = ports.updater(*platform_);
  } else {
    log.info(QStringLiteral("host does not declare the updater* methods (") + declared.toString() +
             QStringLiteral("); the update entry stays disabled and the sidebar badge never "
                            "lights up"));
  }
  // Nothing is built for the shell; only the answer is kept, for callers of hasAppShell().
  hasAppShell_ = platform_gates::appShell(declared);
  if (!hasAppShell_) {
    log.info(QStringLiteral("host does not declare the v2.6 app-shell methods (") +
             declared.toString() +
             QStringLiteral("); the menu bar item, the code-built main menu and the "
                            "native-surface language sync are all off — note that \"close to "
                            "tray\" then reads as the app disappearing"));
  }
}

// Turns a failure into an empty list, so build() can await it without a try block of its own.
QCoro::Task<PlatformCapabilities> OrvaneRuntime::readCapabilities() {
  try {
    auto loading = platform_->loadCapabilities();
    const PlatformCapabilities declared = co_await loading;
    co_return declared;
  } catch (const std::exception& error) {
    Logger(QString::fromLatin1(kLoggerName))
        .severe(QStringLiteral("the capability list could not be read; every optional native "
                               "facility stays off: ") +
                errorText(error));
  }
  // Reached only after a failure, since the successful path has already returned from inside the
  // try block.
  co_return PlatformCapabilities{};
}

// Asks the host directly, because declaring the table methods is not yet a claim to own the table.
// A channel failure counts as a refusal.
QCoro::Task<bool> OrvaneRuntime::claimsNativeShortcutOwnership() {
  try {
    auto asking = platform_->invokeMap(QStringLiteral("hotkeyOwnership"));
    const engine::EncodableMap answer = co_await asking;
    const engine::EncodableValue* owner = answer.find(QStringLiteral("owner"));
    // A missing entry, a value that is not a string and a different word all give false. The
    // comparison is exact, so "Native" would not count.
    co_return owner != nullptr && owner->isString() &&
        owner->toString() == QStringLiteral("native");
  } catch (const std::exception& error) {
    Logger(QString::fromLatin1(kLoggerName))
        .severe(QStringLiteral("hotkeyOwnership failed; the native side does not own the "
                               "shortcut table: ") +
                errorText(error));
  }
  co_return false;
}

// Ends in one of three ways: the native store, the JSON file, or an exception that build() answers
// with the memory store and a blocked window. It needs the platform, the capability list and the
// folders to be settled.
QCoro::Task<void> OrvaneRuntime::openSettingsStore(RuntimePorts& ports) {
  const Logger log(QString::fromLatin1(kLoggerName));
  // On Linux the application's preferences are "settings.json" whatever the native side
  // declares: its own store holds only the native side's preferences.
  if (systemInfo_->platform() == HostPlatform::macos) {
    const PlatformCapabilities& declared = declared_;
    if (platform_gates::settingsStore(declared)) {
      try {
        auto opening = ports.openNativeSettings(*platform_);
        settings_ = co_await opening;
        // Set after the wait has succeeded, so a failed opening leaves the flag false.
        nativeSettings_ = true;
        co_return;
      } catch (const std::exception& error) {
        log.severe(QStringLiteral("native settings snapshot failed; refusing to fall back to "
                                  "settings.json (that would silently hide every existing "
                                  "preference): ") +
                   errorText(error));
        // Rethrown rather than falling through to the JSON code below; build() catches it and
        // degrades the runtime.
        throw;
      }
    }
    // A macOS host that does not declare the settings methods gets here and goes on with
    // settings.json. This is logged, but it does not block the window.
    log.severe(QStringLiteral("host does not declare the settings methods (") +
               declared.toString() +
               QStringLiteral("); preferences will not be visible to the native shipping client"));
  }
  QString folder = appPaths_->appDataDir();
  // Adds the separator only where it is lacking: both "/data" and "/data/" lead to
  // "/data/settings.json".
  if (!folder.endsWith(u'/'))
    folder += u'/';
  auto opening = JsonFileSettingsStore::open(folder + QStringLiteral("settings.json"));
  std::unique_ptr<JsonFileSettingsStore> store = co_await opening;
  // A problem with the folders says more; it stays the one shown.
  if (store->loadRecovery() && !startupMessage_)
    fail(settingsRecoveryMessage(*store->loadRecovery()), false);
  // Comes last because the move empties `store`, and the recovery check above still needs its
  // concrete type.
  settings_ = std::move(store);
}

// Must run after settings_ and capsule_ are set: it connects to the one, and its refreshes use the
// other.
void OrvaneRuntime::subscribeToAppearance() {
  appearanceRefreshes_ = std::make_unique<SerialQueue>(
      Logger(QString::fromLatin1(kLoggerName)), QStringLiteral("overlay appearance refresh"));
  // The connection has no receiver object that would end it when the runtime goes, and the lambda
  // captures `this`. The handle is therefore kept, for dispose() and the destructor to disconnect.
  settingsSubscription_ =
      QObject::connect(settings_.get(), &SettingsStore::changed, [this](const QString& key) {
        if (key != QStringLiteral("lumeth.appearance") &&
            key != QStringLiteral("lumeth.ui.language"))
          return;
        // Two quick changes, say appearance and then language, queue two refreshes that run one
        // after the other and do not overlap on the capsule and overlay.
        appearanceRefreshes_->enqueue([this] { return refreshOverlayAppearance(); });
      });
}

QCoro::Task<void> OrvaneRuntime::refreshOverlayAppearance() {
  try {
    // The capsule is applied before the overlay redraws, so the redraw finds the new style. If
    // applying fails, the redraw is skipped too; the warning ends the matter and a later change
    // starts afresh.
    auto applying = capsule_->apply();
    co_await applying;
    auto refreshing = overlay_->refreshAppearance();
    co_await refreshing;
  } catch (const std::exception& error) {
    Logger(QString::fromLatin1(kLoggerName))
        .warning(QStringLiteral("overlay appearance refresh failed: ") + errorText(error));
  }
}

// Only builds the list; the work starts when a step's function is called. The order goes from the
// users of a service to the service itself, and the lambdas capture `this`, so the runtime must
// outlive the run.
QList<DisposalStep> OrvaneRuntime::disposalSteps() {
  QList<DisposalStep> steps;
  steps.append({QStringLiteral("settings subscription"), [this] {
                  // Disconnecting first means no further refresh is queued while the wait for the
                  // pending ones is under way. Without a queue the step is a task with nothing to
                  // do.
                  QObject::disconnect(settingsSubscription_);
                  return appearanceRefreshes_ ? appearanceRefreshes_->drained() : runNow([] {});
                }});
  // Shutdown and dispose are separate steps, so a shutdown that throws does not keep the
  // coordinator from being disposed.
  steps.append({QStringLiteral("coordinator shutdown"),
                [this] { return graph_->coordinator().shutdown(); }});
  steps.append({QStringLiteral("coordinator"), [this] { return graph_->coordinator().dispose(); }});
  // The recogniser is optional, so its step exists only when there is one. It follows the
  // coordinator, which may use it until then.
  if (recognizer_)
    steps.append({QStringLiteral("speech recognizer"), [this] { return recognizer_->dispose(); }});
  // The manager was built on the service client, so it is disposed before the client closes.
  // runNow() wraps these two plain calls as tasks, the form a step must return.
  steps.append({QStringLiteral("session manager"),
                [this] { return runNow([this] { sessionManager_->dispose(); }); }});
  steps.append({QStringLiteral("service client"),
                [this] { return runNow([this] { apiClient_->close(); }); }});
  // Writes the quit set off after the coordinator's flush (a record saved late, a history
  // rewrite that outlasted its bound) end before the settings are flushed: a history rewrite
  // notes the file's new length in the settings when it ends.
  steps.append({QStringLiteral("stored writes"), [this] {
                  // The limit keeps a write that does not end from holding up the quit. With the
                  // settings step after it, the two waits are allowed 10,000 ms and 2,000 ms, 12
                  // seconds together.
                  return boundedStep(*scheduler_, QStringLiteral("stored writes"),
                                     graph_->endWrites(), kStoredWritesLimit,
                                     Logger(QString::fromLatin1(kLoggerName)));
                }});
  // The coordinator's shutdown flushes the settings too; flushed here as well so that a failed
  // shutdown cannot lose the last preference changes.
  steps.append({QStringLiteral("settings"), [this] {
                  return boundedStep(*scheduler_, QStringLiteral("settings"), settings_->flush(),
                                     kSettingsFlushLimit, Logger(QString::fromLatin1(kLoggerName)));
                }});
  // Comes last because earlier steps may still need the native side, for instance to flush
  // settings that live in its store.
  steps.append({QStringLiteral("platform channel"), [this] { return platform_->dispose(); }});
  return steps;
}

// The flag is set before the first wait, so a second call made during the shutdown returns at once
// and does not wait for it. Only the first caller's task shows when the shutdown has ended.
QCoro::Task<void> OrvaneRuntime::dispose() {
  if (disposed_)
    co_return;
  disposed_ = true;
  // A failure rethrown by the run passes through to the caller, and disposed_ stays true, so the
  // steps are not run again.
  auto disposing = runDisposalSteps(disposalSteps(), Logger(QString::fromLatin1(kLoggerName)));
  co_await disposing;
}

QCoro::Task<void> OrvaneRuntime::openUrl(QString url) {
  auto opening = platform_->openUrl(std::move(url));
  co_await opening;
}

QCoro::Task<void> OrvaneRuntime::revealInFileManager(QString path) {
  auto revealing = platform_->revealInFileManager(std::move(path));
  co_await revealing;
}

// Asks the native side for support on each call before offering the text. An empty path from the
// save means the user cancelled, while a channel failure is thrown to the caller, not turned into
// a result.
QCoro::Task<SaveTextFileResult> OrvaneRuntime::saveTextFile(QString suggestedName, QString text) {
  auto asking = platform_->supportsSaveTextFile();
  if (!co_await asking)
    co_return SaveTextFileResult::unsupported;
  auto saving = platform_->saveTextFile(std::move(suggestedName), std::move(text));
  const std::optional<QString> path = co_await saving;
  co_return path ? SaveTextFileResult::saved : SaveTextFileResult::cancelled;
}

}  // namespace orvane

/*
 * Creates the platform services from the given factories and turns their signals into named events
 * for the application. The constructor builds what every host must have, startObserving() adds the
 * optional services and the display watcher, and the remaining services are made by their
 * accessors on first use. Signals reach the application through sender(), which packs a payload
 * map under an event type and passes it to the shared sink. Services keep references to the one
 * preference store, so it is created first and outlives them.
 */
#include "platform/src/plugin/plugin_services.h"

#include <stdexcept>

namespace orvane::platform {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// Calls a factory that must deliver and throws std::invalid_argument when it is empty or returns
// null, so callers can dereference the result unchecked. `what` only names the service in the
// message: an empty `backends_.system` gives "no factory for the platform service system".
// Forwarding keeps `*preferences_` a reference, so the services share the store instead of
// receiving a copy.
template <typename Factory>
auto make(const Factory& factory, const char* what, auto&&... args) {
  if (!factory)
    throw std::invalid_argument(std::string("no factory for the platform service ") + what);
  auto service = factory(std::forward<decltype(args)>(args)...);
  if (!service)
    throw std::invalid_argument(std::string("the factory made no platform service ") + what);
  return service;
}

// Both shortcut tables build their trigger payload here, so "hotkeyTriggered" has the same shape
// whichever table fired.
EncodableMap intentTrigger(const QString& intent, qint64 timestampMs) {
  return {{QStringLiteral("intent"), intent}, {QStringLiteral("timestamp"), timestampMs}};
}

// Maps a missing text to a null value, so the key stays in the payload and the application can
// tell "no text" from an empty text.
EncodableValue optionalText(const std::optional<QString>& text) {
  return text ? EncodableValue(*text) : EncodableValue();
}

}  // namespace

PluginServices::PluginServices(PlatformBackends backends, std::shared_ptr<OrvaneEventSink> events)
    : backends_(std::move(backends)), events_(std::move(events)) {
  // The store comes first because the system and permission factories below take a reference to
  // it. An exception from any make() leaves the constructor, and the services made so far are
  // destroyed.
  preferences_ = make(backends_.preferences, "preferences");
  bundle_ = make(backends_.bundle, "bundle");
  launch_ = make(backends_.launch, "launch");
  system_ = make(backends_.system, "system", *preferences_);
  permissions_ = make(backends_.permissions, "permissions", *preferences_);
  // The application reads the statuses again when they may have changed, instead of polling.
  permissions_->setOnChange([send = sender(QStringLiteral("permissionsChanged"))] { send({}); });
  keyLabels_ = make(backends_.keyLabels, "keyLabels");
  // The application keeps the labels it was given: a new keyboard layout has it ask again.
  QObject::connect(keyLabels_.get(), &KeyLabels::changed, keyLabels_.get(),
                   [send = sender(QStringLiteral("keyLabelsChanged"))] { send({}); });
}

// Members are destroyed in reverse order of declaration: the display watcher goes first, then the
// services, and the preference store they refer to goes after them.
PluginServices::~PluginServices() = default;

// Returns a callable that owns a copy of the type name and can be stored in any connection. If the
// sink is gone by the time it is called, the payload is dropped silently.
std::function<void(EncodableMap)> PluginServices::sender(const QString& type) const {
  // Senders may be called from any thread and after the plug-in is gone: they hold the sink
  // weakly and the sink hops to the main thread itself.
  return [sink = std::weak_ptr<OrvaneEventSink>(events_), type](EncodableMap payload) {
    if (auto target = sink.lock())
      target->send(type, std::move(payload));
  };
}

// Optional services bypass make(): an empty factory or a null result leaves the member null, which
// the accessors report as an absent service. A second call would run the factories again and
// replace services whose pointers may already have been handed out.
void PluginServices::startObserving() {
  if (backends_.delivery)
    delivery_ = backends_.delivery();

  if (backends_.foreground) {
    if (std::unique_ptr<ForegroundService> foreground = backends_.foreground()) {
      // The service is also the context object of its own connections, so they end with it.
      // Connecting before start() means that a change reported while starting is not lost. When
      // there is no foreground application the event still goes out, with "app" set to null.
      QObject::connect(
          foreground.get(), &ForegroundService::changed, foreground.get(),
          [send = sender(QStringLiteral("foregroundChanged"))](
              const std::optional<ForegroundApplication>& app) {
            send({{QStringLiteral("app"),
                   app ? EncodableValue(describeForegroundApplication(*app)) : EncodableValue()}});
          });
      foreground->start();
      foreground_ = std::move(foreground);
    }
  }

  if (backends_.overlay) {
    if (std::unique_ptr<OverlayService> overlay = backends_.overlay(*preferences_)) {
      // The raw pointer serves the connections below while the unique_ptr still owns the service;
      // `overlay_` is set only once everything is wired.
      OverlayService* source = overlay.get();
      QObject::connect(source, &OverlayService::moved, source,
                       [send = sender(QStringLiteral("overlayMoved"))](double x, double y) {
                         send({{QStringLiteral("x"), x}, {QStringLiteral("y"), y}});
                       });
      QObject::connect(source, &OverlayService::finishRequested, source,
                       [send = sender(QStringLiteral("overlayFinish"))] { send({}); });
      QObject::connect(source, &OverlayService::togglePauseRequested, source,
                       [send = sender(QStringLiteral("overlayTogglePause"))] { send({}); });
      QObject::connect(source, &OverlayService::dismissRequested, source,
                       [send = sender(QStringLiteral("overlayDismiss"))] { send({}); });
      QObject::connect(
          source, &OverlayService::answerAction, source,
          [send = sender(QStringLiteral("overlayAnswerAction"))](
              const QString& id, const QString& action, const std::optional<QString>& url) {
            send({{QStringLiteral("id"), id},
                  {QStringLiteral("action"), action},
                  {QStringLiteral("url"), optionalText(url)}});
          });
      // The main window keeps what the person must read clear of the panel.
      QObject::connect(
          source, &OverlayService::frameChanged, source,
          [send = sender(QStringLiteral("overlayFrame"))](const std::optional<QRect>& frame) {
            // A hidden panel sends only "visible": false, with no coordinates, so a receiver must
            // check that key first. A panel at (10, 20) of 300 by 80 sends "visible": true, x 10,
            // y 20, width 300 and height 80.
            if (!frame) {
              send({{QStringLiteral("visible"), false}});
              return;
            }
            send({{QStringLiteral("visible"), true},
                  {QStringLiteral("x"), qint64(frame->x())},
                  {QStringLiteral("y"), qint64(frame->y())},
                  {QStringLiteral("width"), qint64(frame->width())},
                  {QStringLiteral("height"), qint64(frame->height())}});
          });
      overlay_ = std::move(overlay);
    }
  }

  if (backends_.hotkeys) {
    if (std::unique_ptr<LegacyHotkeyService> hotkeys = backends_.hotkeys(*preferences_)) {
      LegacyHotkeyService* source = hotkeys.get();
      QObject::connect(source, &LegacyHotkeyService::triggered, source,
                       [send = sender(QStringLiteral("hotkeyTriggered"))](const QString& intent,
                                                                          qint64 timestampMs) {
                         send(intentTrigger(intent, timestampMs));
                       });
      // Capture and health signals already carry the whole payload map, so the sender is connected
      // directly, without a lambda to build one.
      QObject::connect(source, &LegacyHotkeyService::captureEvent, source,
                       sender(QStringLiteral("hotkeyCapture")));
      QObject::connect(source, &LegacyHotkeyService::healthChanged, source,
                       sender(QStringLiteral("hotkeyHealth")));
      // Session changes are observed only after the signals are connected, so that a health or
      // trigger report caused by this call reaches the application.
      hotkeys->observeSessionChanges();
      hotkeys_ = std::move(hotkeys);
    }
  }

  prewarmShippingSubsystems();
  // Reminders keep their own schedule: the scheduler starts with the plug-in, so that what fell
  // due while the application was not running goes out now, not at the first reminder call.
  reminderScheduler()->setOnStatusChange(
      [send = sender(QStringLiteral("permissionsChanged"))] { send({}); });

  // The slot may capture `this` because the watcher is the last member declared and so the first
  // destroyed: it cannot fire into a half-destroyed object.
  displayWatcher_ = std::make_unique<DisplayChangeWatcher>();
  QObject::connect(displayWatcher_.get(), &DisplayChangeWatcher::changed, displayWatcher_.get(),
                   [this] { onDisplayChanged(); });
}

// Creates no service: on the shipping host it evaluates the launch gate and logs a warning when
// the decision is anything but proceed. Neither outcome stops startObserving(), which goes on to
// the reminders and the display watcher. A host without an identifier is treated like a
// development host.
void PluginServices::prewarmShippingSubsystems() {
  const std::optional<QString> identifier = bundle_->identifier();
  if (!identifier || hostKindFor(identifier) != OrvaneHostKind::shipping)
    return;  // development hosts are not pre-warmed
  if (launch_->evaluateGate() == LaunchDecision::proceed) {
    // The application owns the shortcut table on this platform and registers it through the
    // legacy hot-key methods; creating the native table here would empty that table. The
    // native table is created by the first method that needs it.
    return;
  }
  log_.warning(QStringLiteral(
      "Orvane: 出货身份启动闸门未通过，不装热键 tap（处置见宿主壳 OrvaneShippingStartup）"));
}

// The overlay is told before the application, so its handler has run by the time "displayChanged"
// is sent. Only the overlay is optional; the event goes out either way.
void PluginServices::onDisplayChanged() {
  if (overlay_)
    overlay_->handleDisplayChange();
  events_->send(QStringLiteral("displayChanged"));
}

// The store is watched for outside changes only from the first call on, so "settingsChanged" is
// not sent before something has asked for the settings. One event carries all the keys of one
// change as a list.
SettingsService& PluginServices::settingsAdapter() {
  if (!settings_) {
    settings_ = make(backends_.settings, "settings", *preferences_);
    QObject::connect(settings_.get(), &SettingsService::externalChange, settings_.get(),
                     [send = sender(QStringLiteral("settingsChanged"))](const QStringList& keys) {
                       engine::EncodableList list;
                       for (const QString& key : keys)
                         list.emplace_back(key);
                       send({{QStringLiteral("keys"), std::move(list)}});
                     });
  }
  return *settings_;
}

// Switches shortcut handling from the legacy table to the native one, once. Later calls return at
// the first check and leave the legacy table alone.
NativeShortcutService& PluginServices::nativeShortcutAdapter() {
  if (nativeShortcuts_)
    return *nativeShortcuts_;
  // From here on only the native table serves shortcuts: the legacy table stops its observer.
  if (hotkeys_) {
    // The order matters: the table is emptied, the monitor is then synced to the empty table, and
    // the resulting health is reported last. Doing this before the native table exists keeps one
    // key press from firing in both.
    hotkeys_->installEmptyTable();
    hotkeys_->syncMonitor();
    hotkeys_->emitHealthIfChanged();
  }
  const bool shiftHeld = launch_->shiftHeldAtLaunch();
  std::unique_ptr<NativeShortcutService> adapter =
      make(backends_.nativeShortcuts, "nativeShortcuts", *preferences_, shiftHeld);
  NativeShortcutService* source = adapter.get();
  // These connections reuse the legacy table's event types, so the application needs no second set
  // of listeners after the switch.
  QObject::connect(
      source, &NativeShortcutService::triggered, source,
      [send = sender(QStringLiteral("hotkeyTriggered"))](
          const QString& intent, qint64 timestampMs) { send(intentTrigger(intent, timestampMs)); });
  QObject::connect(source, &NativeShortcutService::captureEvent, source,
                   sender(QStringLiteral("hotkeyCapture")));
  QObject::connect(source, &NativeShortcutService::healthChanged, source,
                   sender(QStringLiteral("hotkeyHealth")));
  QObject::connect(
      source, &NativeShortcutService::bindingsChanged, source,
      [send = sender(QStringLiteral("hotkeyBindingsChanged"))](const EncodableMap& state) {
        // Unlike capture and health, the bindings are nested under "state" instead of being the
        // payload itself.
        send({{QStringLiteral("state"), state}});
      });
  nativeShortcuts_ = std::move(adapter);
  // The permission service is declared before the native table and so outlives it. The QPointer
  // turns null when the table is destroyed, and the provider then answers false instead of
  // touching a dead object.
  permissions_->setInputMonitoringRequiredProvider(
      [table = QPointer<NativeShortcutService>(source)] {
        return table && table->inputMonitoringRequired();
      });
  return *nativeShortcuts_;
}

TranscodeService& PluginServices::audioTranscode() {
  if (!transcoder_)
    transcoder_ = make(backends_.transcoder, "transcoder");
  return *transcoder_;
}

SystemAudioService& PluginServices::systemAudioAdapter() {
  if (!systemAudio_)
    systemAudio_ = make(backends_.systemAudio, "systemAudio", *preferences_);
  return *systemAudio_;
}

UpdaterService& PluginServices::updaterAdapter() {
  if (updater_)
    return *updater_;
  const std::optional<QString> identifier = bundle_->identifier();
  updater_ = make(backends_.updater, "updater", *preferences_, bundle_->information(),
                  hostKindFor(identifier));
  // The updater reports from threads of its own too: the sender needs no hop.
  QObject::connect(updater_.get(), &UpdaterService::stateChanged, updater_.get(),
                   sender(QStringLiteral("updaterState")), Qt::DirectConnection);
  // Probing starts after the connection so that its first state is not missed. `updater_` is
  // already set by then, so a nested call to updaterAdapter() returns this same instance.
  updater_->startProbing();
  return *updater_;
}

// Created by whichever comes first, a method call or the host attaching its main window. The
// signals are connected before the reference is returned, so no caller sees an unwired app shell.
AppShellService& PluginServices::appShellAdapter() {
  if (appShell_)
    return *appShell_;
  appShell_ = make(backends_.appShell, "appShell", *preferences_, bundle_->identifier());
  AppShellService* source = appShell_.get();
  QObject::connect(source, &AppShellService::statusItemClicked, source,
                   [send = sender(QStringLiteral("statusItemClicked"))](const QString& button) {
                     send({{QStringLiteral("button"), button}});
                   });
  QObject::connect(source, &AppShellService::statusItemCommand, source,
                   [send = sender(QStringLiteral("statusItemCommand"))](const QString& id) {
                     send({{QStringLiteral("id"), id}});
                   });
  QObject::connect(source, &AppShellService::appMenuCommand, source,
                   [send = sender(QStringLiteral("appMenuCommand"))](const QString& command) {
                     send({{QStringLiteral("command"), command}});
                   });
  return *appShell_;
}

// startObserving() already calls this, so the scheduler exists from registration on. The factory's
// unique_ptr becomes a shared_ptr here, which lets each reminder task hold the scheduler while it
// is suspended.
std::shared_ptr<ReminderScheduler> PluginServices::reminderScheduler() {
  if (!reminders_)
    reminders_ = make(backends_.reminders, "reminders");
  return reminders_;
}

}  // namespace orvane::platform

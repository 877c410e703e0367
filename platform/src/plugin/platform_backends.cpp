/*
 * Chooses the Linux implementation behind each platform service and packs the choices into
 * PlatformBackends as factories. defaultPlatformBackends loads the host bundle and makes the
 * injected-key registry at once; the services are made when their factories are called. What
 * several services share, such as the X connection, the keyboard layout and the registry, is
 * captured by their factories, so copies of a factory still reach the same object. Several
 * services keep a reference to the preferences passed to their factory, so the preferences must be
 * destroyed after them.
 */
#include "platform/src/plugin/platform_backends.h"

#include <QApplication>

#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/app/orvane_paths.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/app/transient_native_preferences.h"
#include "platform/src/os/freedesktop/desktop_url_opener.h"
#include "platform/src/os/freedesktop/freedesktop_reminder_scheduler.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/os/freedesktop/system_status_tray.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/os/opened_once.h"
#include "platform/src/os/pulse/pulse_device_probe.h"
#include "platform/src/os/pulse/pulse_monitor_recorder.h"
#include "platform/src/os/x11/x11_compositor.h"
#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_focused_window.h"
#include "platform/src/os/x11/x11_foreground_service.h"
#include "platform/src/os/x11/x11_keyboard_layout.h"
#include "platform/src/os/x11/x11_shift_state.h"
#include "platform/src/os/x11/x11_text_delivery.h"
#include "platform/src/overlay/orvane_overlay_adapter.h"
#include "platform/src/plugin/x11_hotkey_service.h"
#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"
#include "platform/src/services/audio/orvane_system_audio_adapter.h"
#include "platform/src/services/delivery/queued_text_delivery.h"
#include "platform/src/services/hotkeys/layout_key_labels.h"
#include "platform/src/services/native_dialog_language.h"
#include "platform/src/services/permissions/linux_permission_service.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "platform/src/services/system/orvane_system_adapter.h"
#include "platform/src/services/updater/orvane_updater_adapter.h"

namespace orvane::platform {

// The folder depends on the layout, so hosts whose layouts name different data folders keep
// separate reminder files.
QString reminderFilePath(const OrvaneFolderRoots& roots, const OrvanePathLayout& layout) {
  return roots.appDataDir(layout) + QStringLiteral("/native-reminders.json");
}

// The X operations and the queue around them get the same scheduler, which is why it is copied
// into the first call and not moved. The display may be null when there is no X server; it is
// passed on without a check.
std::unique_ptr<QueuedTextDelivery> makeX11TextDelivery(
    std::shared_ptr<X11Display> display, std::shared_ptr<InjectedKeyRegistry> injectedKeys,
    std::shared_ptr<Scheduler> scheduler, bool waylandSession) {
  return std::make_unique<QueuedTextDelivery>(
      x11DeliveryOperations(std::move(display), std::move(injectedKeys), scheduler, waylandSession),
      scheduler);
}

// Fills foreground, delivery and permissions, replacing what they held. backends.injectedKeys must
// be set before the call: the pointer is copied here, so a registry assigned later would not reach
// the delivery.
void useLinuxDesktopServices(PlatformBackends& backends) {
  // Foreground, delivery and the permission probes share one X connection.
  const auto x11 = sharedX11Display();
  backends.foreground = [x11]() -> std::unique_ptr<ForegroundService> {
    std::shared_ptr<X11Display> display = x11();
    if (!display)
      return nullptr;  // no X: the foreground application stays unknown
    return std::make_unique<X11ForegroundService>(std::move(display));
  };
  const std::shared_ptr<InjectedKeyRegistry> injectedKeys = backends.injectedKeys;
  // The connection is asked for when the delivery is made, not when the backends are assembled.
  // Unlike the foreground factory, this one returns a service even without a display.
  backends.delivery = [x11, injectedKeys] {
    return makeX11TextDelivery(x11(), injectedKeys, std::make_shared<SystemScheduler>(),
                               isWaylandSession());
  };
  backends.permissions = [x11](NativePreferences& preferences) {
    // One probe serves both functions below, so the change callback is set on the same object that
    // is read. The functions own it together and keep it alive as long as the service holds them.
    auto pulse = std::make_shared<PulseDeviceProbe>();
    PermissionProbes probes;
    probes.pulse = [pulse] { return pulse->read(); };
    probes.watchPulse = [pulse](std::function<void()> changed) {
      pulse->setOnChange(std::move(changed));
    };
    // Evaluated anew at each call. Without a display the && stops before the pointer is used, and
    // the probe reports false.
    probes.inputInjection = [x11] {
      const std::shared_ptr<X11Display> display = x11();
      return display && display->hasXTest();
    };
    probes.keyObservation = [x11] {
      const std::shared_ptr<X11Display> display = x11();
      return display && display->hasXInput21();
    };
    // The opt-in dialog speaks the stored interface language (the preferences outlive the
    // service: the plug-in's services own both).
    return std::make_unique<LinuxPermissionService>(
        std::move(probes), preferences, ProgramLauncher::system(), std::function<QString()>(),
        [&preferences] { return nativeDialogLanguage(preferences); });
  };
}

namespace {

// The application's own injected key sequences, read against a clock that lives as long as
// the registry.
std::shared_ptr<InjectedKeyRegistry> makeInjectedKeyRegistry() {
  // The registry is constructed with the clock, so the clock must stay declared first: members are
  // built in this order and destroyed in reverse, and the registry never sees a clock that is
  // gone.
  struct InjectedKeys {
    SystemClock clock;
    InjectedKeyRegistry registry{clock};
  };
  auto keys = std::make_shared<InjectedKeys>();
  // This pointer shares the ownership of the whole struct but points at the registry inside it.
  // Holding the registry therefore keeps the clock alive too, and the last holder frees both.
  return std::shared_ptr<InjectedKeyRegistry>(keys, &keys->registry);
}

// The watch of the keyboard layout of $DISPLAY (none without an X server), opened when first
// needed: the key labels and the shortcut table share it.
std::function<std::shared_ptr<X11KeyboardLayout>()> sharedKeyboardLayout() {
  return openedOnce<X11KeyboardLayout>(
      [] { return std::shared_ptr<X11KeyboardLayout>(X11KeyboardLayout::open()); });
}

}  // namespace

LaunchReaders linuxLaunchReaders() {
  LaunchReaders readers;
  readers.shiftHeld = [] { return x11ShiftHeld(); };
  // Opens the preferences file of the bundle identifier it is given, which need not be the one of
  // this application. The result is const, so the caller can only read through it.
  readers.hostDefaults =
      [](const QString& bundleIdentifier) -> std::unique_ptr<const NativePreferences> {
    return std::make_unique<JsonFileNativePreferences>(
        JsonFileNativePreferences::pathFor(bundleIdentifier), std::make_shared<SystemScheduler>());
  };
  return readers;
}

// Assembles the complete set. The registry comes first because later factories copy its pointer as
// they are assigned; a factory placed before it would capture null.
PlatformBackends defaultPlatformBackends() {
  PlatformBackends backends;
  backends.injectedKeys = makeInjectedKeyRegistry();
  // Loaded once, so the identifier and information that the factories below capture come from the
  // same reading of the file.
  const InfoJsonHostBundle bundle = InfoJsonHostBundle::load(InfoJsonHostBundle::installedPath());
  const std::optional<QString> identifier = bundle.identifier();
  const auto keyboardLayout = sharedKeyboardLayout();

  backends.bundle = [bundle] { return std::make_unique<InfoJsonHostBundle>(bundle); };
  // The file path is derived from the identifier. Without one there is no path to build, and the
  // transient preferences take its place.
  backends.preferences = [identifier]() -> std::unique_ptr<NativePreferences> {
    if (!identifier)
      return std::make_unique<TransientNativePreferences>();
    return std::make_unique<JsonFileNativePreferences>(
        JsonFileNativePreferences::pathFor(*identifier), std::make_shared<SystemScheduler>());
  };
  backends.launch = [identifier] {
    return std::make_unique<ProcessLaunchState>(identifier, linuxLaunchReaders());
  };
  backends.system = [bundle](NativePreferences& preferences) {
    SystemSources sources;
    // Shift is sampled when the adapter calls this, not while the backends are assembled.
    sources.launchModifierHeld = [] { return process_launch::sampleShift(linuxLaunchReaders()); };
    SystemActions actions;
    // The preferences outlive the adapter: the plug-in's services own both.
    actions.dialogLanguage = [&preferences] { return nativeDialogLanguage(preferences); };
    return std::make_unique<OrvaneSystemAdapter>(bundle.identifier(), bundle.information(),
                                                 OrvaneFolderRoots::standard(), std::move(actions),
                                                 std::move(sources));
  };
  backends.settings = [](NativePreferences& preferences) {
    return std::make_unique<OrvaneSettingsAdapter>(preferences);
  };
  backends.updater = [](NativePreferences& preferences,
                        std::optional<engine::EncodableMap> information, OrvaneHostKind hostKind) {
    OrvaneUpdaterAdapter::Dependencies dependencies;
    // Must be set before openUrl below, whose opener is built from this same scheduler.
    dependencies.scheduler = std::make_shared<SystemScheduler>();
    // The preferences outlive the updater: the plug-in's services own both.
    dependencies.dialogs = std::make_unique<MessageBoxUpdateDialogs>(
        [&preferences] { return nativeDialogLanguage(preferences); });
    // The opener is built once per updater and lives inside the function, so successive calls use
    // the same one.
    dependencies.openUrl = [opener = DesktopUrlOpener::system(dependencies.scheduler)](
                               const QUrl& url, DesktopUrlOpener::Done done) {
      opener.open(url, std::move(done));
    };
    return std::make_unique<OrvaneUpdaterAdapter>(preferences, information, hostKind,
                                                  std::move(dependencies));
  };
  backends.appShell = [information = bundle.information()](NativePreferences& preferences,
                                                           std::optional<QString> domain) {
    OrvaneAppShellAdapter::Dependencies dependencies;
    dependencies.domain = std::move(domain);
    dependencies.information = information;
    dependencies.makeTray = [] { return std::make_unique<SystemStatusTray>(); };
    // Passed as a function, so the adapter reads the state of the main frame at the time it asks.
    dependencies.frameLatch = [] { return process_launch::mainFrameRestored(); };
    return std::make_unique<OrvaneAppShellAdapter>(preferences, std::move(dependencies));
  };
  backends.reminders = [identifier] {
    // The same identifier selects the host kind here and for the hot keys below, so reminders and
    // shortcuts agree on which host they run in.
    const OrvanePathLayout& layout = OrvanePathLayout::forHost(hostKindFor(identifier));
    FreedesktopReminderScheduler::Dependencies dependencies;
    dependencies.filePath = reminderFilePath(OrvaneFolderRoots::standard(), layout);
    dependencies.scheduler = std::make_shared<SystemScheduler>();
    dependencies.clock = std::make_shared<SystemClock>();
    return std::make_unique<FreedesktopReminderScheduler>(std::move(dependencies));
  };
  // The panel is a widget: without a widget application the overlay is absent.
  backends.overlay = [](NativePreferences& preferences) -> std::unique_ptr<OverlayService> {
    // The cast also gives null when no application object exists yet, so this factory must run
    // after the QApplication is created, or the overlay is missing for good in the services made
    // from it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
      return nullptr;
    return OrvaneOverlayAdapter::create(
        preferences, OverlayPanelHost::Environment{.compositor = &x11CompositorRunning,
                                                   .focusedWindow = &x11FocusedWindowFrame});
  };
  // The host kind is worked out now and stored, while the service is made later with the
  // preferences it is given.
  backends.hotkeys = [injectedKeys = backends.injectedKeys,
                      host = hostKindFor(identifier)](NativePreferences& preferences) {
    return makeX11HotkeyService(preferences, host, injectedKeys);
  };
  backends.keyLabels = [keyboardLayout] {
    // The layout is null without an X server. The labels are made all the same, but then nothing
    // forwards layout changes to them.
    const std::shared_ptr<X11KeyboardLayout> layout = keyboardLayout();
    auto labels = std::make_unique<LayoutKeyLabels>(layout);
    if (layout)
      QObject::connect(layout.get(), &X11KeyboardLayout::changed, labels.get(),
                       &KeyLabels::changed);
    return labels;
  };
  // Uses the same opener as keyLabels, so whichever factory runs first opens the layout and the
  // other gets that one. The registry is the one the text delivery holds, so keys recorded there
  // can be recognised here.
  backends.nativeShortcuts = [injectedKeys = backends.injectedKeys, host = hostKindFor(identifier),
                              keyboardLayout](NativePreferences& preferences,
                                              bool shiftHeldAtLaunch) {
    return makeX11NativeShortcutService(preferences, shiftHeldAtLaunch, host, injectedKeys,
                                        keyboardLayout());
  };
  backends.transcoder = [] { return std::make_unique<OrvaneAudioTranscodeAdapter>(); };
  backends.systemAudio = [](NativePreferences& preferences) {
    // The open function is handed over uncalled, so making the adapter does not by itself open a
    // recorder here.
    return std::make_unique<OrvaneSystemAudioAdapter>(preferences, &PulseMonitorRecorder::open);
  };

  // Comes last because it reads backends.injectedKeys and adds the three services not assigned
  // above.
  useLinuxDesktopServices(backends);
  return backends;
}

}  // namespace orvane::platform

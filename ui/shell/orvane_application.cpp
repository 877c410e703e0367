/*
 * Builds the objects the application lives on and runs its start. create() brings up the runtime
 * first, then the hosts, then the context that borrows them, and last the controller, whose
 * callbacks lead back into the runtime. boot() works on the finished set: it shows the window,
 * waits a bounded time for a first frame and then starts the rest. The tray and menu factories
 * both follow runtime.hasAppShell(), so the two native surfaces come from the same kind of host.
 */
#include "ui/shell/orvane_application.h"

#include "bridge/src/channel/orvane_platform.h"
#include "core/src/auth/google_auth_browser.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "core/src/ports/app_paths.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/file_open_panel.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/after_first_frame.h"
#include "ui/runtime/runtime_app_context.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/app_menu.h"
#include "ui/shell/google_browser_factory.h"
#include "ui/shell/platform_app_menu_host.h"
#include "ui/shell/platform_status_item_shell.h"
#include "ui/shell/status_item_tray_host.h"
#include "ui/shell/tray_icon_renderer.h"
#include "ui/shell/tray_manager_host.h"
#include "ui/shell/window_host.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>

namespace orvane {

bool modifierHeldAtLaunchFromArgs(const QStringList& arguments) {
  // The whole argument must match, case included: "--modifier-held-at-launch=1" does not count.
  return arguments.contains(QStringLiteral("--modifier-held-at-launch"));
}

namespace {

// Whether the host restored the main window's saved frame at launch, as the native side
// recorded it; false when the native side does not answer the question.
QCoro::Task<bool> askRestoredMainFrame(OrvanePlatform& platform) {
  auto loading = platform.loadCapabilities();
  const PlatformCapabilities capabilities = co_await loading;
  // Without this capability the question is not sent at all, and the window counts as not
  // restored.
  if (!capabilities.supports(QStringLiteral("windowChromeState")))
    co_return false;
  auto asking = platform.invokeMap(QStringLiteral("windowChromeState"));
  const engine::EncodableMap answer = co_await asking;
  const engine::EncodableValue restored = answer.value(QStringLiteral("hasRestoredMainFrame"));
  // An answer that holds no bool counts as false; the type is tested first, so toBool() runs only
  // on a real bool.
  co_return restored.getIf<bool>() != nullptr&& restored.toBool();
}

}  // namespace

std::unique_ptr<TrayHost> makeTrayManagerHost(engine::BinaryMessenger& messenger,
                                              OrvaneRuntime& runtime) {
  // Qt 6.4 tells no system colour scheme; the application palette, which the theme sets from
  // the appearance, stands for it.
  const auto brightness = [] {
    // lightness() runs from 0 to 255, so 128 splits the range in half: #222428 gives (40 + 34) / 2
    // = 37 and is dark, white gives 255 and is light. The host receives the lambda, not its
    // result, so each call reads the palette of that moment.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128
               ? WindowBrightness::dark
               : WindowBrightness::light;
  };
  return std::make_unique<TrayManagerHost>(
      messenger, trayIconDirectoryIn(runtime.appPaths().appDataDir()),
      QDir(defaultAssetFolder()).filePath(QStringLiteral("symbols")), brightness);
}

std::unique_ptr<TrayHost> makeTrayHost(engine::BinaryMessenger& messenger, OrvaneRuntime& runtime) {
  const Logger log(QString::fromLatin1(OrvaneApplication::kLoggerName));
  // `messenger` serves only the plug-in route below; the native status item works through
  // runtime.platform().
  if (runtime.hasAppShell()) {
    log.info(QStringLiteral("menu-bar item: the native status item"));
    return std::make_unique<StatusItemTrayHost>(
        std::make_unique<PlatformStatusItemShell>(runtime.platform()));
  }
  log.info(QStringLiteral("menu-bar item: the tray icon of the status-bar plug-in"));
  return makeTrayManagerHost(messenger, runtime);
}

std::unique_ptr<AppMenuHost> makeAppMenuHost(OrvaneRuntime& runtime) {
  const Logger log(QString::fromLatin1(OrvaneApplication::kLoggerName));
  if (runtime.hasAppShell()) {
    log.info(QStringLiteral("application menu: the native application shell's"));
    return std::make_unique<PlatformAppMenuHost>(runtime.platform());
  }
  log.info(QStringLiteral("application menu: none"));
  // A host that does nothing rather than null, so the menu can be pushed without asking whether
  // there is one.
  return std::make_unique<NoAppMenuHost>();
}

QCoro::Task<std::unique_ptr<OrvaneApplication>> OrvaneApplication::create(RuntimeSetup setup,
                                                                          bool modifierHeldAtLaunch,
                                                                          ApplicationHosts hosts) {
  // Plain new, because std::make_unique cannot reach the private constructor.
  std::unique_ptr<OrvaneApplication> app(new OrvaneApplication());
  auto creating = OrvaneRuntime::create(std::move(setup), modifierHeldAtLaunch);
  // Awaited before anything else is built: the menu, tray and browser factories below all take the
  // runtime.
  app->runtime_ = co_await creating;
  OrvaneRuntime& runtime = *app->runtime_;

  // Never null from here on; the default sign-in browsers and the controller take the window host
  // by reference.
  app->window_ = hosts.window ? std::move(hosts.window) : std::make_unique<RecordingWindowHost>();
  app->appMenu_ = hosts.appMenu ? hosts.appMenu(runtime) : nullptr;
  // Covers both a factory that was left out and one that returned null.
  if (!app->appMenu_)
    app->appMenu_ = std::make_unique<NoAppMenuHost>();
  app->terminator_ = std::move(hosts.processTerminator);
  AppContext::Hosts contextHosts;
  // The context only borrows the hosts, as raw pointers. The application owns them, and its member
  // order destroys the context before them. A terminator or panel that was left out is passed on
  // as null.
  contextHosts.processTerminator = app->terminator_.get();
  app->fileOpenPanel_ = std::move(hosts.fileOpenPanel);
  contextHosts.fileOpenPanel = app->fileOpenPanel_.get();
  if (hosts.tray) {
    app->tray_ = hosts.tray(runtime);
    contextHosts.tray = app->tray_.get();
  }
  // Google sign-in runs over the loopback receiver unless the start-up brings its own.
  auto browsers =
      hosts.browsers ? std::move(hosts.browsers) : loopbackGoogleBrowsers(runtime, *app->window_);
  app->context_ = makeAppContext(runtime, std::move(browsers), contextHosts);

  // The callbacks keep the runtime's bare address. This holds because runtime_ is the first member
  // and so is destroyed after the controller that stores them.
  OrvaneRuntime* owner = &runtime;
  AppControllerRuntime controllerRuntime;
  controllerRuntime.startCoordinator = [owner] { return owner->coordinator().start(); };
  controllerRuntime.disposeRuntime = [owner] { return owner->dispose(); };
  controllerRuntime.revealInFileManager = [owner](QString path) {
    return owner->revealInFileManager(std::move(path));
  };
  controllerRuntime.hasRestoredMainFrame = [owner] {
    return askRestoredMainFrame(owner->platform());
  };
  app->controller_ =
      std::make_unique<AppController>(*app->context_, *app->window_, std::move(controllerRuntime));
  AppController* controller = app->controller_.get();
  // With the controller as context object the connection ends when the controller is destroyed, so
  // the captured pointer is not used after that.
  QObject::connect(
      &runtime.platform().events(), &PlatformEventStream::eventReceived, controller,
      [controller](const PlatformEvent& event) { controller->handlePlatformEvent(event); });
  co_return app;
}

// Defaulted here because the header only forward-declares several of the held types, and
// unique_ptr needs them complete to delete them. Members go in reverse order: alive_ first, then
// the controller, the context, the hosts and the runtime.
OrvaneApplication::~OrvaneApplication() = default;

QCoro::Task<void> OrvaneApplication::boot(QWidget* view) {
  AppController& controller = *controller_;
  // This weak copy lives in the coroutine, not in the object. It expires when the application is
  // destroyed during an await, and must be tested before a member or `controller` is used again.
  const std::weak_ptr<const bool> alive = alive_;
  // Watched before the window shows, so that a frame painted at once is not missed.
  std::optional<FirstFrameLatch> firstFrame;
  if (view)
    firstFrame.emplace(*view, runtime_->scheduler());
  try {
    auto showing = controller.showWindow();
    co_await showing;
  } catch (const std::exception& error) {
    Logger(QStringLiteral("orvane.app.root"))
        .severe(QStringLiteral("showing the main window failed"), QString::fromUtf8(error.what()));
  }
  // One test serves both outcomes of the try block, since the handler above touches no member.
  if (alive.expired())
    co_return;
  if (firstFrame) {
    auto painting = firstFrame->wait(kFirstFrameWaitLimit);
    co_await painting;
    if (alive.expired())
      co_return;
  }
  // Comes before the language test, so the providers are reloaded in either case.
  context_->account().reloadProviders();
  if (controller.phase() == AppPhase::chooseLanguage)
    co_return;
  auto starting = controller.startMainApplication();
  co_await starting;
}

}  // namespace orvane

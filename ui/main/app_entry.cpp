#include <QApplication>
#include <QCoreApplication>
#include <QCoroTask>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/freed_memory.h"
#include "core/src/util/logger.h"
#include "engine/plugins/file_open_panel/file_open_panel_wire.h"
#include "engine/plugins/window_control/window_control_wire.h"
#include "engine/src/engine.h"
#include "engine/src/lifecycle_channel.h"
#include "engine/src/method_channel.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/state/tray_host.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/runtime/orvane_runtime.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/app_menu.h"
#include "ui/shell/channel_file_open_panel.h"
#include "ui/shell/host_process_terminator.h"
#include "ui/shell/orvane_application.h"
#include "ui/shell/orvane_root.h"
#include "ui/shell/root_pages.h"
#include "ui/shell/unsaved_history_dialog.h"
#include "ui/shell/window_manager_host.h"

#define ORVANE_APP_EXPORT __attribute__((visibility("default")))

namespace {

using orvane::Logger;
using orvane::OrvaneApplication;

Logger bootstrapLog() {
  return Logger(QString::fromLatin1(OrvaneApplication::kLoggerName));
}

// Holds the application for the life of the event loop. A runtime still running when the
// loop is torn down (the ordered quit did not run) is left to the process's end rather than
// destroyed under coroutines that may still refer to it.
//
// The views put into the host's window point into the application (its context, coordinator and
// models), so they go first: the holder deletes them before the application, whichever of the
// window's children Qt happens to delete first.
class ApplicationHolder final : public QObject {
 public:
  using QObject::QObject;
  ~ApplicationHolder() override {
    delete root.data();
    delete theme.data();
    if (app && !app->runtime().isDisposed()) {
      bootstrapLog().warning(QStringLiteral("exiting without the ordered quit"));
      (void)app.release();
    }
  }
  // The view tree in the host's window and the theme it draws with; both are children of the
  // window until the holder goes.
  QPointer<QWidget> root;
  QPointer<QObject> theme;
  std::unique_ptr<OrvaneApplication> app;
  // Exit requests that came while the application was still being built.
  std::vector<orvane::engine::MethodResult> pendingExits;
  bool exitRunning = false;
  bool exitDone = false;
};

// The pages of the two phases: the language page while no language is chosen, then the main
// window's view. Both draw with `theme`, which outlives them.
orvane::RootPages rootPages(const orvane::Theme& theme) {
  orvane::RootPages pages;
  pages.languagePage = [&theme](orvane::AppContext&, orvane::AppController& controller,
                                QWidget* parent) {
    std::unique_ptr<QWidget> page = orvane::languagePageFor(theme, controller);
    page->setParent(parent);
    return page.release();
  };
  pages.mainPage = [&theme](orvane::AppContext& context, orvane::AppController& controller,
                            QWidget* parent) {
    std::unique_ptr<QWidget> page = orvane::mainWindowViewFor(theme, context, controller);
    page->setParent(parent);
    return page.release();
  };
  return pages;
}

// The system asks the application to quit: the ordered quit runs once, then every request
// is answered and the host exits.
QCoro::Task<void> runExitRequest(QPointer<ApplicationHolder> holder, QString reason) {
  if (holder.isNull() || !holder->app || holder->exitRunning)
    co_return;
  holder->exitRunning = true;
  bootstrapLog().info(QStringLiteral("exit requested (%1); running the ordered quit").arg(reason));
  auto quitting = holder->app->controller().handleExitRequest();
  co_await quitting;
  if (holder.isNull())
    co_return;
  bootstrapLog().info(QStringLiteral("ordered quit finished; the application may exit"));
  holder->exitDone = true;
  std::vector<orvane::engine::MethodResult> answers = std::move(holder->pendingExits);
  holder->pendingExits.clear();
  for (const orvane::engine::MethodResult& answer : answers)
    answer.success();
}

void handleLifecycleCall(QPointer<ApplicationHolder> holder, const orvane::engine::MethodCall& call,
                         orvane::engine::MethodResult result) {
  if (call.method != QLatin1String(orvane::engine::lifecycle::kExitRequested)) {
    result.notImplemented();
    return;
  }
  // Nothing left to quit: the application may exit at once.
  if (holder.isNull() || holder->exitDone) {
    result.success();
    return;
  }
  QString reason;
  if (const auto* arguments = call.arguments.getIf<orvane::engine::EncodableMap>()) {
    const orvane::engine::EncodableValue value = arguments->value(QStringLiteral("reason"));
    if (value.getIf<QString>() != nullptr)
      reason = value.toString();
  }
  holder->pendingExits.push_back(std::move(result));
  // While the application is being built the request waits for it.
  if (holder->app)
    detach(runExitRequest(holder, reason), bootstrapLog(),
           QStringLiteral("the exit request failed"));
}

// Puts the root into the host's main window, or boots at once where there is none.
void installRoot(orvane::engine::Engine* engine, OrvaneApplication& running,
                 QPointer<ApplicationHolder> holder) {
  const auto boot = [holder] {
    if (holder && holder->app)
      detach(holder->app->boot(holder->root.data()), bootstrapLog(), QStringLiteral("boot failed"));
  };
  QWidget* window = engine->mainWindow();
  if (window == nullptr) {
    boot();
    return;
  }
  // The theme follows the appearance the user chose; the window owns it with the pages.
  orvane::AppearanceModel& appearance = running.context().appearance();
  auto* theme = new orvane::Theme(appearance.scheme(), orvane::defaultAssetFolder(),
                                  orvane::TextScale{}, window);
  QObject::connect(&appearance, &orvane::AppearanceModel::changed, theme,
                   [theme](orvane::LumethColorScheme scheme) { theme->setColorScheme(scheme); });
  // Everything not drawn by our views (the menu bar, the window's own background, tool tips,
  // scroll bars) takes the theme's palette and style sheet, and follows its scheme.
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    theme->applyTo(*application);
  // A quit while the history could not be saved asks first, in the theme of the window.
  running.controller().setUnsavedHistoryQuestion(
      [theme, context = &running.context()](orvane::LocalizedMessage reason) {
        return orvane::askAboutUnsavedHistory(*theme, context->l10n(), std::move(reason));
      });
  auto* root = new orvane::OrvaneRoot(running.context(), running.controller(),
                                      running.appMenuHost(), rootPages(*theme), boot);
  if (holder) {
    holder->root = root;
    holder->theme = theme;
  }
  if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
    mainWindow->setCentralWidget(root);
  } else {
    auto* layout = window->layout() != nullptr ? window->layout() : new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
  }
}

QCoro::Task<void> bootstrapAndRun(orvane::engine::Engine* engine, bool modifierHeldAtLaunch,
                                  QPointer<ApplicationHolder> holder) {
  try {
    orvane::ApplicationHosts hosts;
    hosts.processTerminator =
        std::make_unique<orvane::HostProcessTerminator>(engine->applicationMessenger());
    if (engine->plugins().hasPlugin(
            QString::fromLatin1(orvane::engine::window_control::kPluginName)))
      hosts.window = std::make_unique<orvane::WindowManagerHost>(engine->applicationMessenger());
    if (engine->plugins().hasPlugin(
            QString::fromLatin1(orvane::engine::file_open_panel_wire::kPluginName)))
      hosts.fileOpenPanel =
          std::make_unique<orvane::ChannelFileOpenPanel>(engine->applicationMessenger());
    // The native application shell's status item and menu where the native side declares
    // them; otherwise the engine's tray icon and no application menu.
    orvane::engine::BinaryMessenger* messenger = &engine->applicationMessenger();
    hosts.tray = [messenger](orvane::OrvaneRuntime& runtime) {
      return orvane::makeTrayHost(*messenger, runtime);
    };
    hosts.appMenu = [](orvane::OrvaneRuntime& runtime) { return orvane::makeAppMenuHost(runtime); };
    auto creating = OrvaneApplication::create(orvane::RuntimeSetup{engine->applicationMessenger()},
                                              modifierHeldAtLaunch, std::move(hosts));
    std::unique_ptr<OrvaneApplication> app = co_await creating;
    if (holder.isNull())
      co_return;
    holder->app = std::move(app);
    OrvaneApplication& running = *holder->app;
    const auto yesNo = [](bool value) {
      return value ? QStringLiteral("yes") : QStringLiteral("no");
    };
    bootstrapLog().info(
        QStringLiteral("application created (degraded: %1, language chosen: %2)")
            .arg(yesNo(running.runtime().degraded()),
                 yesNo(running.controller().phase() != orvane::AppPhase::chooseLanguage)));
    if (!holder->pendingExits.empty()) {
      // The system asked to quit while the application was being built: no boot.
      auto quitting = runExitRequest(holder, QStringLiteral("during start"));
      co_await quitting;
      co_return;
    }
    installRoot(engine, running, holder);
  } catch (const std::exception& error) {
    bootstrapLog().severe(QStringLiteral("application start failed"),
                          QString::fromUtf8(error.what()));
    // Nothing runs that a quit would have to stop: exit requests are answered at once.
    if (!holder.isNull() && !holder->app) {
      holder->exitDone = true;
      std::vector<orvane::engine::MethodResult> answers = std::move(holder->pendingExits);
      for (const orvane::engine::MethodResult& answer : answers)
        answer.success();
    }
  }
}

}  // namespace

// The one symbol libApp.so exports: the host resolves it with QLibrary and calls it on the
// main thread once the plug-ins are registered, before it runs the event loop. The start goes
// on in the event loop; returns 0 when it was begun.
extern "C" ORVANE_APP_EXPORT int orvaneAppMain(orvane::engine::Engine* engine) {
  orvane::keepLargeBlocksReturnable();
  orvane::configureLogging();
  bootstrapLog().fine(QStringLiteral("logging configured"));
  if (engine == nullptr || QCoreApplication::instance() == nullptr) {
    bootstrapLog().severe(QStringLiteral("no engine or no application object"));
    return 1;
  }
  // The application lives as long as the host's main window, which the host destroys before
  // the engine: its channels must go while the messenger is still there.
  QObject* owner = engine->mainWindow() != nullptr
                       ? static_cast<QObject*>(engine->mainWindow())
                       : static_cast<QObject*>(QCoreApplication::instance());
  auto* holder = new ApplicationHolder(owner);
  const QPointer<ApplicationHolder> guarded(holder);
  orvane::engine::MethodChannel(engine->applicationMessenger(),
                                QString::fromLatin1(orvane::engine::lifecycle::kChannel))
      .setMethodCallHandler(
          [guarded](const orvane::engine::MethodCall& call, orvane::engine::MethodResult result) {
            handleLifecycleCall(guarded, call, std::move(result));
          });
  bootstrapAndRun(engine, orvane::modifierHeldAtLaunchFromArgs(QCoreApplication::arguments()),
                  holder);
  return 0;
}

#pragma once

#include <QCoroTask>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

#include "ui/kit/state/file_open_panel.h"
#include "ui/runtime/orvane_runtime.h"
#include "ui/shell/app_menu.h"

namespace orvane {

class AppContext;
class AppController;
class GoogleAuthBrowser;
class ProcessTerminator;
class TrayHost;
class WindowHost;

// True when one argument is exactly "--modifier-held-at-launch": the global shortcuts then stay
// off for this launch.
bool modifierHeldAtLaunchFromArgs(const QStringList& arguments);

// The hosts the start-up installs; each one left out gets its stand-in (a recording window
// host, the context's own tray host and terminator, the host without a native menu).
struct ApplicationHosts {
  std::unique_ptr<WindowHost> window;
  // Builds the application menu's host once the runtime exists.
  std::function<std::unique_ptr<AppMenuHost>(OrvaneRuntime&)> appMenu;
  std::unique_ptr<ProcessTerminator> processTerminator;
  // The account facade's Google browsers; the loopback receiver when left out.
  std::function<std::unique_ptr<GoogleAuthBrowser>()> browsers;
  // Builds the menu-bar item's host once the runtime exists (its folders are known then).
  std::function<std::unique_ptr<TrayHost>(OrvaneRuntime&)> tray;
  // The engine's file-open panel; the context's stand-in that never chooses when left out.
  std::unique_ptr<FileOpenPanel> fileOpenPanel;
};

// The tray host of a desktop without the native application shell: a tray icon of the engine's
// status-bar plug-in on `messenger`, its icon files in the runtime's application-data folder.
std::unique_ptr<TrayHost> makeTrayManagerHost(engine::BinaryMessenger& messenger,
                                              OrvaneRuntime& runtime);
// The menu-bar item: the native application shell's status item when the runtime has the shell,
// else the tray icon of makeTrayManagerHost.
std::unique_ptr<TrayHost> makeTrayHost(engine::BinaryMessenger& messenger, OrvaneRuntime& runtime);
// The native application shell's menu when the runtime has the shell, else the host that does
// nothing.
std::unique_ptr<AppMenuHost> makeAppMenuHost(OrvaneRuntime& runtime);

// Everything the application holds from its start to the ordered quit: the runtime, the
// application context over it and the application controller, built in this order.
class OrvaneApplication {
 public:
  static constexpr const char* kLoggerName = "orvane.app.bootstrap";

  // Never fails: a failed platform step only degrades the runtime.
  static QCoro::Task<std::unique_ptr<OrvaneApplication>> create(RuntimeSetup setup,
                                                                bool modifierHeldAtLaunch,
                                                                ApplicationHosts hosts);
  ~OrvaneApplication();
  OrvaneApplication(const OrvaneApplication&) = delete;
  OrvaneApplication& operator=(const OrvaneApplication&) = delete;

  // Shows the window for the phase, then starts the main application unless a language must
  // be chosen first. A failure to show the window is logged and the start goes on. With the
  // view in the window (`view`), the start waits for its first frame, at most
  // kFirstFrameWaitLimit: what that frame does not need (the service, the sound server, the
  // keyring, the history) does not delay it.
  QCoro::Task<void> boot(QWidget* view = nullptr);

  static constexpr Millis kFirstFrameWaitLimit{1000};

  OrvaneRuntime& runtime() const { return *runtime_; }
  AppContext& context() const { return *context_; }
  AppController& controller() const { return *controller_; }
  WindowHost& windowHost() const { return *window_; }
  AppMenuHost& appMenuHost() const { return *appMenu_; }

 private:
  OrvaneApplication() = default;

  std::unique_ptr<OrvaneRuntime> runtime_;
  std::unique_ptr<WindowHost> window_;
  std::unique_ptr<AppMenuHost> appMenu_;
  std::unique_ptr<ProcessTerminator> terminator_;
  std::unique_ptr<TrayHost> tray_;
  std::unique_ptr<FileOpenPanel> fileOpenPanel_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<AppController> controller_;  // declared last: destroyed first
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane

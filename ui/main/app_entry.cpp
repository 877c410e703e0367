#include <QCoreApplication>
#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <stdexcept>

#include "core/src/auth/google_auth_browser.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "engine/src/engine.h"
#include "ui/app/runtime/orvane_runtime.h"
#include "ui/app/shell/app_controller.h"
#include "ui/app/shell/orvane_application.h"
#include "ui/app/shell/process_terminator.h"
#include "ui/app/shell/tray_host.h"

#define ORVANE_APP_EXPORT __attribute__((visibility("default")))

namespace {

using orvane::Logger;
using orvane::OrvaneApplication;

Logger bootstrapLog() {
  return Logger(QString::fromLatin1(OrvaneApplication::kLoggerName));
}

// Google sign-in needs a loopback receiver this build does not have yet; the sign-in then
// fails with this message instead of dereferencing nothing.
class UnavailableGoogleAuthBrowser final : public orvane::GoogleAuthBrowser {
 public:
  QCoro::Task<QUrl> authenticate(BeginStep) override {
    throw std::runtime_error("Google sign-in is not available in this build");
    co_return QUrl();
  }
  void cancel() override {}
};

// Holds the application for the life of the event loop. A runtime still running when the
// loop is torn down (the ordered quit did not run) is left to the process's end rather than
// destroyed under coroutines that may still refer to it.
class ApplicationHolder final : public QObject {
 public:
  using QObject::QObject;
  ~ApplicationHolder() override {
    if (app && !app->runtime().isDisposed()) {
      bootstrapLog().warning(QStringLiteral("exiting without the ordered quit"));
      (void)app.release();
    }
  }
  std::unique_ptr<OrvaneApplication> app;
};

QCoro::Task<void> bootstrapAndRun(orvane::engine::Engine* engine, bool modifierHeldAtLaunch,
                                  QPointer<ApplicationHolder> holder) {
  try {
    orvane::ApplicationHosts hosts;
    hosts.processTerminator = std::make_unique<orvane::EventLoopProcessTerminator>();
    hosts.browsers = [] { return std::make_unique<UnavailableGoogleAuthBrowser>(); };
    // No native application shell on this system yet: the menu-bar item is the engine's tray
    // icon.
    orvane::engine::BinaryMessenger* messenger = &engine->applicationMessenger();
    hosts.tray = [messenger](orvane::OrvaneRuntime& runtime) {
      return orvane::makeTrayManagerHost(*messenger, runtime);
    };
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
    auto booting = running.boot();
    co_await booting;
  } catch (const std::exception& error) {
    bootstrapLog().severe(QStringLiteral("application start failed"),
                          QString::fromUtf8(error.what()));
  }
}

}  // namespace

// The one symbol libApp.so exports: the host resolves it with QLibrary and calls it on the
// main thread once the plug-ins are registered, before it runs the event loop. The start goes
// on in the event loop; returns 0 when it was begun.
extern "C" ORVANE_APP_EXPORT int orvaneAppMain(orvane::engine::Engine* engine) {
  orvane::configureLogging();
  bootstrapLog().fine(QStringLiteral("logging configured"));
  if (engine == nullptr || QCoreApplication::instance() == nullptr) {
    bootstrapLog().severe(QStringLiteral("no engine or no application object"));
    return 1;
  }
  auto* holder = new ApplicationHolder(QCoreApplication::instance());
  bootstrapAndRun(engine, orvane::modifierHeldAtLaunchFromArgs(QCoreApplication::arguments()),
                  holder);
  return 0;
}

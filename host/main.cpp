#include <QApplication>
#include <QCoreApplication>
#include <QLibrary>
#include <csignal>
#include <cstdio>

#include "engine/plugins/status_bar/status_bar_plugin.h"
#include "engine/src/engine.h"
#include "host/signal_quitter.h"
#include "platform/src/plugin/platform_entry.h"

namespace {

// The application library's entry point (ui/main/app_entry.cpp).
using AppEntry = int (*)(orvane::engine::Engine*);

void reportStartFailure(const QString& what) {
  std::fprintf(stderr, "Orvane: %s\n", qPrintable(what));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  orvane::SignalQuitter quitter({SIGTERM, SIGINT});

  orvane::engine::Engine engine;
  orvanePlatformRegister(&engine);
  orvaneStatusBarPluginRegister(&engine);

  // The build tree and the installed application both keep the libraries in ../lib.
  const QString appPath =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libApp.so");
  QLibrary appLibrary(appPath);
  if (!appLibrary.load()) {
    reportStartFailure(QStringLiteral("cannot load the application library %1: %2")
                           .arg(appPath, appLibrary.errorString()));
    return 1;
  }
  auto entry = reinterpret_cast<AppEntry>(appLibrary.resolve("orvaneAppMain"));
  if (entry == nullptr) {
    reportStartFailure(QStringLiteral("the application library %1 has no entry point: %2")
                           .arg(appPath, appLibrary.errorString()));
    return 1;
  }
  if (entry(&engine) != 0) {
    reportStartFailure(QStringLiteral("the application library failed to start"));
    return 1;
  }
  return QApplication::exec();
}

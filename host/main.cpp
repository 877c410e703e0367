#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLibrary>
#include <QSysInfo>
#include <csignal>

#include "engine/plugins/audio_recorder/audio_recorder_plugin.h"
#include "engine/plugins/file_open_panel/file_open_panel_plugin.h"
#include "engine/plugins/keychain/keychain_plugin.h"
#include "engine/plugins/status_bar/status_bar_plugin.h"
#include "engine/plugins/window_control/window_control_plugin.h"
#include "engine/src/engine.h"
#include "host/data_folder_gate.h"
#include "host/exit_requests.h"
#include "host/host_log.h"
#include "host/launch_environment.h"
#include "host/main_window.h"
#include "host/reopen_channel.h"
#include "host/shipping_startup.h"
#include "host/signal_quitter.h"
#include "host/starting_copy_wait.h"
#include "host/window_activation.h"
#include "host/window_frame.h"
#include "platform/src/plugin/launch_entry.h"
#include "platform/src/plugin/platform_entry.h"

namespace {

using orvane::MainWindow;

// The application library's entry point (ui/main/app_entry.cpp).
using AppEntry = int (*)(orvane::engine::Engine*);

// The plug-ins, registered in the order the application relies on. The package information,
// screen information and URL launcher plug-ins have no user here.
void registerPlugins(orvane::engine::Engine& engine, MainWindow& window) {
  orvanePlatformRegister(&engine);
  orvane::engine::WindowControlPlugin::registerWith(engine, window);
  orvaneAudioRecorderRegister(&engine);
  orvaneKeychainRegister(&engine);
  orvaneStatusBarPluginRegister(&engine);
  orvaneFileOpenPanelRegister(&engine);
}

orvane::FrameStore nativeFrameStore() {
  const QByteArray key = QString(orvane::window_frame::kMainFrameKey).toUtf8();
  orvane::FrameStore store;
  store.read = [key]() -> std::optional<QString> {
    return orvane::PlatformLaunchEnvironment().storedString(QString::fromUtf8(key));
  };
  store.write = [key](const QString& frame) {
    orvaneNativePreferenceSetString(key.constData(), frame.toUtf8().constData());
  };
  return store;
}

// Releases the host's preference store while the application object still exists.
struct NativePreferencesCloser {
  NativePreferencesCloser() = default;
  NativePreferencesCloser(const NativePreferencesCloser&) = delete;
  NativePreferencesCloser& operator=(const NativePreferencesCloser&) = delete;
  ~NativePreferencesCloser() { orvaneNativePreferencesClose(); }
};

}  // namespace

int main(int argc, char** argv) {
  // First of all: a quit asked for while the program starts is answered in order, once the
  // application can answer it, instead of ending the process midway.
  orvane::SignalQuitter signalWatch({SIGTERM, SIGINT});
  // The launch's startup id: the application object takes it out of the environment.
  const QByteArray givenStartupId = qgetenv("DESKTOP_STARTUP_ID");
  QApplication app(argc, argv);
  // Qt's own texts (standard buttons, context menus) follow the stored interface language.
  orvanePlatformInstallQtTranslations();
  // Closing the last window is an exit request the application answers, not an exit.
  QApplication::setQuitOnLastWindowClosed(false);
  const NativePreferencesCloser closer;

  QString identifier = QString::fromUtf8(orvaneHostBundleIdentifier());
  if (identifier.isEmpty())
    identifier = QStringLiteral("com.dravik.orvane");
  // The desktop entry and the icons are installed under the bundle identifier; the window takes
  // the mark from the data folder beside the program, where the build tree has it too.
  QGuiApplication::setDesktopFileName(identifier);
  QApplication::setWindowIcon(
      QIcon(QCoreApplication::applicationDirPath() +
            QStringLiteral("/../share/orvane/assets/brand/ConsoleLogo.png")));
  const QString reopenPath = orvane::reopen_channel::socketPath(identifier);
  const QByteArray startupId = orvane::window_activation::launchStartupId(givenStartupId);
  const auto askRunningCopy = [&startupId](const QString& socketPath,
                                           std::chrono::milliseconds timeout) {
    return orvane::reopen_channel::askRunningCopy(socketPath, int(timeout.count()), startupId);
  };
  // One bound for everything this start waits for another copy: its answer, or its end.
  orvane::SteadyWaitClock waitClock;
  orvane::starting_copy::Deadline deadline(waitClock, orvane::starting_copy::kAnswerWait);

  orvane::PlatformLaunchEnvironment launch;
  // A running copy brings its window forward for this launch, hidden, minimised or covered.
  const orvane::PrepareOutcome prepared = orvane::shipping_startup::prepareBesideRunningCopy(
      launch, QCoreApplication::arguments(),
      [&](std::chrono::milliseconds left) { return askRunningCopy(reopenPath, left); }, deadline);
  if (prepared.forwarded)
    return 0;
  if (prepared.refusal) {
    // A quit asked for while the refusal shows closes it: the program was not going to run.
    signalWatch.deliverTo([](int) { QCoreApplication::exit(1); });
    return orvane::shipping_startup::refuse(*prepared.refusal);
  }
  // Before anything writes into the application-data folder: it is this copy's alone, also
  // against a copy of another session that the runtime folder's checks cannot see.
  const orvane::DataFolderStart data = orvane::data_folder_gate::claim(
      launch, QSysInfo::machineHostName(), askRunningCopy, deadline);
  if (data.kind == orvane::DataFolderStart::Kind::forwarded)
    return 0;
  if (data.kind == orvane::DataFolderStart::Kind::refused) {
    signalWatch.deliverTo([](int) { QCoreApplication::exit(1); });
    const int status = orvane::shipping_startup::refuse(*data.refusal);
    orvane::shipping_startup::teardown(launch);
    return status;
  }

  orvane::engine::Engine engine;
  MainWindow window(nativeFrameStore());
  orvaneLaunchProbeRecordMainFrameRestored(window.restoreFrame() ? 1 : 0);
  engine.setMainWindow(&window);
  registerPlugins(engine, window);
  // The application menu becomes the window's menu bar.
  orvanePlatformAttachMainWindow(&engine, &window);

  orvane::ReopenServer reopen(reopenPath, [&window](const QByteArray& startupId) {
    orvane::window_activation::bringForward(window, startupId);
  });
  orvane::ExitRequests exits(engine.nativeMessenger());
  // A start that comes while this copy quits finds nobody there and waits for this copy's end.
  QObject::connect(&exits, &orvane::ExitRequests::quitBegan, &reopen,
                   [&reopen] { reopen.close(); });
  app.installEventFilter(&exits);
  signalWatch.deliverTo([&exits](int signalNumber) {
    exits.request(signalNumber == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT"));
  });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &exits,
                   [&exits] { exits.request(QStringLiteral("logout")); });
  QObject::connect(&window, &MainWindow::closed, &exits,
                   [&exits] { exits.request(QStringLiteral("last window closed")); });
  if (!reopen.listen()) {
    orvane::hostLog(QStringLiteral("reopening through %1 is unavailable: %2")
                        .arg(reopenPath, reopen.errorString()));
  } else if (data.locked && !launch.nameReopenSocket(reopenPath)) {
    // A start of another session that finds the data folder held asks there, once it listens.
    orvane::hostLog(QStringLiteral("the data folder's lock does not name %1").arg(reopenPath));
  }

  // The build tree and the installed application both keep the libraries in ../lib.
  const QString appPath =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libApp.so");
  QLibrary appLibrary(appPath);
  if (!appLibrary.load()) {
    orvane::hostLog(QStringLiteral("cannot load the application library %1: %2")
                        .arg(appPath, appLibrary.errorString()));
    return 1;
  }
  auto entry = reinterpret_cast<AppEntry>(appLibrary.resolve("orvaneAppMain"));
  if (entry == nullptr) {
    orvane::hostLog(QStringLiteral("the application library %1 has no entry point: %2")
                        .arg(appPath, appLibrary.errorString()));
    return 1;
  }
  if (entry(&engine) != 0) {
    orvane::hostLog(QStringLiteral("the application library failed to start"));
    return 1;
  }
  const int status = QApplication::exec();
  // However the event loop ended, what follows is this copy's end.
  reopen.close();
  window.saveFrame();
  orvane::shipping_startup::teardown(launch);
  return status;
}

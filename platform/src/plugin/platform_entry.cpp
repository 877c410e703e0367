/*
 * Gives the host program C functions that register the platform plug-in, hand it the main window,
 * and set up Qt's translations and dialog colours. Registration stores the plug-in in the engine
 * under its name, and attaching the window looks it up there again, so registration has to come
 * first. The translation and palette functions take no engine and work without the plug-in.
 */
#include "platform/src/plugin/platform_entry.h"

#include <QCoreApplication>
#include <QWidget>

#include "core/src/util/logger.h"
#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/plugin/platform_registration.h"
#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/native_dialog_language.h"
#include "platform/src/services/qt_translations.h"

namespace orvane::platform {

OrvanePlatformPlugin& registerOrvanePlatform(engine::Engine& engine, PlatformBackends backends) {
  return OrvanePlatformPlugin::registerWith(
      engine.plugins().registrarFor(QString::fromLatin1(OrvanePlatformPlugin::kPluginName)),
      std::move(backends));
}

// Searches by dynamic type and returns the first match. A missing registrar and a registrar
// without this plug-in both give nullptr.
OrvanePlatformPlugin* registeredOrvanePlatform(engine::Engine& engine) {
  engine::PluginRegistrar* registrar =
      engine.plugins().registrar(QString::fromLatin1(OrvanePlatformPlugin::kPluginName));
  if (registrar == nullptr)
    return nullptr;
  for (const std::unique_ptr<engine::Plugin>& plugin : registrar->plugins()) {
    if (auto* platform = dynamic_cast<OrvanePlatformPlugin*>(plugin.get()))
      return platform;
  }
  return nullptr;
}

}  // namespace orvane::platform

extern "C" void orvanePlatformRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  // The native side keeps its own hidden copy of the logger: configure it once, here.
  orvane::configureLogging();
  // Logging is configured before this call because starting the services can already log, as the
  // launch gate's warning does.
  orvane::platform::registerOrvanePlatform(*engine, orvane::platform::defaultPlatformBackends());
}

extern "C" void orvanePlatformAttachMainWindow(orvane::engine::Engine* engine, QWidget* window) {
  if (engine == nullptr || window == nullptr)
    return;
  // With no plug-in registered the window is ignored. appShellAdapter() creates the app shell here
  // if no earlier call has needed it.
  if (orvane::platform::OrvanePlatformPlugin* plugin =
          orvane::platform::registeredOrvanePlatform(*engine))
    plugin->services().appShellAdapter().attachMainWindow(window);
}

extern "C" void orvanePlatformInstallQtTranslations(void) {
  using namespace orvane::platform;
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr)
    return;
  // Reads the installed identity and then its preference file directly, without the plug-in's
  // services. No identifier means no file to look for, so the language chosen from nullopt stays.
  const std::optional<QString> identifier =
      InfoJsonHostBundle::load(InfoJsonHostBundle::installedPath()).identifier();
  NativeDialogLanguage language = nativeDialogLanguage(std::nullopt);
  if (identifier) {
    const JsonFileNativePreferences preferences(JsonFileNativePreferences::pathFor(*identifier),
                                                std::make_shared<orvane::SystemScheduler>());
    language = nativeDialogLanguage(preferences);
  }
  applyQtTranslations(language);
}

extern "C" void orvanePlatformApplyDialogAppearance(QWidget* window, int dark) {
  // Any non-zero `dark` selects the dark palette, so 2 acts like 1.
  if (window != nullptr)
    window->setPalette(orvane::platform::statusMenuPalette(dark != 0));
}

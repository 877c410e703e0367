#pragma once

#include "platform/src/plugin/platform_export.h"

class QWidget;

namespace orvane::engine {
class Engine;
}

// Registers the native side's plug-in "OrvanePlatformPlugin" with the engine: opens the
// platform method and event channels on the engine's native messenger end and starts the
// native services. Called once by the host, on the main thread, before the application library
// starts.
extern "C" ORVANE_PLATFORM_EXPORT void orvanePlatformRegister(orvane::engine::Engine* engine);

// Hands the host's main window to the native side once it exists: the application menu, built
// and kept until then, becomes the window's menu bar. On the main thread, after
// orvanePlatformRegister; a null engine or window does nothing.
extern "C" ORVANE_PLATFORM_EXPORT void orvanePlatformAttachMainWindow(
    orvane::engine::Engine* engine, QWidget* window);

// Installs Qt's own translations for the interface language stored in the native preferences,
// else for the system's language. Once, after the QApplication exists.
extern "C" ORVANE_PLATFORM_EXPORT void orvanePlatformInstallQtTranslations(void);

// Gives a window of the host that shows before the application runs (a launch refusal) the
// colours of the light (0) or dark (1) appearance, as the native side's own dialogs have them.
extern "C" ORVANE_PLATFORM_EXPORT void orvanePlatformApplyDialogAppearance(QWidget* window,
                                                                           int dark);

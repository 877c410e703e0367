#pragma once

#include <QWidget>
#include <memory>

#include "core/src/settings/nav_section.h"
#include "ui/features/settings/settings_page.h"

namespace orvane {

class AppContext;
class AppController;
class Theme;

// The two pages of the root, one per window phase, wired to the application controller: the
// language page hands its choice to chooseLanguage (which stores it and starts the main
// application), the main window view drags the window through the window controller. The
// controller and the context must outlive the pages.
std::unique_ptr<QWidget> languagePageFor(const Theme& theme, AppController& controller);
// What the settings page is built with in the application.
SettingsPageOptions settingsPageOptionsFor(const AppContext& context);
// The page of a section in the main window: the screens that exist, placeholders for the rest.
QWidget* sectionPageFor(const Theme& theme, AppContext& context, NavSection section);
std::unique_ptr<QWidget> mainWindowViewFor(const Theme& theme, AppContext& context,
                                           AppController& controller);

}  // namespace orvane

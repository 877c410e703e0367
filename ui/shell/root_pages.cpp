/*
 * Builds the widgets that fill the window and wires them to the application. User actions that run
 * as coroutines are started detached, since the callbacks cannot await them, and report failures
 * to one log. The language page and the main view come back as unique pointers, the section pages
 * as bare pointers.
 */
#include "ui/shell/root_pages.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/account/account_page.h"
#include "ui/features/history/history_page.h"
#include "ui/features/home/home_page.h"
#include "ui/features/language/language_selection_page.h"
#include "ui/features/meeting/meeting_page.h"
#include "ui/features/settings/settings_page.h"
#include "ui/features/tasks/tasks_page.h"
#include "ui/features/voice_input/voice_input_page.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/orvane_window_controller.h"

namespace orvane {

namespace {

Logger rootLog() {
  return Logger(QStringLiteral("orvane.app.root"));
}

}  // namespace

std::unique_ptr<QWidget> languagePageFor(const Theme& theme, AppController& controller) {
  // The callback keeps a reference to the controller and may run at any time while the page lives.
  return std::make_unique<LanguageSelectionPage>(theme, [&controller](LumethUILanguage language) {
    detach(controller.chooseLanguage(language), rootLog(),
           QStringLiteral("choosing the interface language failed"));
  });
}

SettingsPageOptions settingsPageOptionsFor(const AppContext& context) {
  SettingsPageOptions options;
  options.nativeAppShell = context.hasNativeAppShell();
  return options;
}

// The named cases create their page without a parent, so the caller has to take ownership or give
// it one.
QWidget* sectionPageFor(const Theme& theme, AppContext& context, NavSection section) {
  switch (section) {
    case NavSection::home:
      return new HomePage(theme, context);
    case NavSection::history:
      return new HistoryPage(theme, context);
    case NavSection::meeting:
      return new MeetingPage(theme, context, context.motion());
    case NavSection::tasks:
      return new TasksPage(theme, context);
    case NavSection::account:
      return new AccountPage(theme, context);
    case NavSection::settings:
      return new SettingsPage(theme, context, settingsPageOptionsFor(context));
    case NavSection::voiceInput:
      return new VoiceInputPage(theme, context);
    default:
      break;
  }
  // A section without a case above ends here, so a newly added one shows a placeholder until it
  // gets a page.
  return sectionPlaceholderPage(theme, context, section);
}

std::unique_ptr<QWidget> mainWindowViewFor(const Theme& theme, AppContext& context,
                                           AppController& controller) {
  MainWindowViewOptions options;
  // The window is asked for at each drag, not held from the time the view was built.
  options.startDragging = [&controller] {
    detach(controller.window().startDragging(), rootLog(),
           QStringLiteral("moving the window failed"));
  };
  // The view has to exist before the motion source below, which is tied to it.
  auto view = std::make_unique<MainWindowView>(theme, context, std::move(options));
  // The pages' animations follow the desktop's animation setting while the window lives.
  new PortalMotionSource(QDBusConnection::sessionBus(), context.motion(), view.get());
  return view;
}

}  // namespace orvane

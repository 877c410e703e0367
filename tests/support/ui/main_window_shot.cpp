/*
 * Builds the main window's view over a fake context for screenshots, with helpers to choose the
 * colour scheme, let events settle and check the written files.
 */
#include "tests/support/ui/main_window_shot.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ui/shell/root_pages.h"

namespace orvane::test {

MainWindowShot::~MainWindowShot() {
  // The view goes before the context it shows.
  delete view;
}

void MainWindowShot::useScheme(LumethColorScheme scheme) {
  shell.settings.setString(QStringLiteral("lumeth.appearance"), scheme == LumethColorScheme::dark
                                                                    ? QStringLiteral("dark")
                                                                    : QStringLiteral("light"));
}

void MainWindowShot::buildView(const Theme& theme, MainWindowViewOptions options) {
  view = new MainWindowView(theme, *shell.context, std::move(options), this);
}

// Runs three rounds, because handling one event can post others that a single pass may leave
// waiting.
void MainWindowShot::settle() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

void MainWindowShot::resizeEvent(QResizeEvent*) {
  // A resize can arrive before buildView() has made the view.
  if (view)
    view->setGeometry(rect());
}

std::unique_ptr<MainWindowView> mainWindowAt(const Theme& theme, AppContext& context,
                                             FakeCoordinator& coordinator, NavSection section) {
  MainWindowViewOptions options;
  // Theme and context are captured by reference, so both must outlive the returned view.
  options.sectionPage = [&theme, &context](NavSection shown) {
    return sectionPageFor(theme, context, shown);
  };
  auto view = std::make_unique<MainWindowView>(theme, context, std::move(options));
  // Published after the view is built, so the section reaches it as a state change.
  coordinator.publish([section](OrvaneCoordinatorState& s) { s.activeSection = section; });
  return view;
}

::testing::AssertionResult fourShotsWritten(const QStringList& files) {
  // The count is checked first, so a missing shot is reported by number and a missing file by
  // name.
  if (files.size() != 4)
    return ::testing::AssertionFailure() << files.size() << " shots instead of four";
  for (const QString& file : files)
    if (!QFileInfo::exists(file))
      return ::testing::AssertionFailure() << file.toStdString() << " was not written";
  return ::testing::AssertionSuccess();
}

}  // namespace orvane::test

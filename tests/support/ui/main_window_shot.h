#pragma once

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/screenshot_runner.h"
#include "ui/shell/main_window_view.h"

namespace orvane::test {

// A window for screenshots of the main window. It holds an application context of its own,
// so that each shot has the language and colour scheme it shows, and the main window fills it.
// A screen's window puts its state into `shell`, then builds the view.
class MainWindowShot : public QWidget {
 public:
  // `shellArgs` follow the language among FakeAppContext's arguments.
  template <typename... ShellArgs>
  explicit MainWindowShot(const ShotContext& shot, ShellArgs&&... shellArgs)
      : shell(shot.language, std::forward<ShellArgs>(shellArgs)...) {
    useScheme(shot.scheme);
  }
  ~MainWindowShot() override;

  // The main window over the shell's context, as a child of this window.
  void buildView(const Theme& theme, MainWindowViewOptions options = {});
  // Lets the event loop deliver what the last changes posted.
  static void settle();

  FakeAppContext shell;
  MainWindowView* view = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void useScheme(LumethColorScheme scheme);
};

// The main window as the application builds it (the shell's section factory), on `section`.
std::unique_ptr<MainWindowView> mainWindowAt(const Theme& theme, AppContext& context,
                                             FakeCoordinator& coordinator, NavSection section);

// Whether `files` are the four shots of a case (light and dark, English and Chinese), each
// written.
::testing::AssertionResult fourShotsWritten(const QStringList& files);

// A row of a table of screenshots of a window: its name, and what is done to the window
// before the grab.
template <typename Window>
struct ShotCase {
  const char* name;
  std::function<void(Window&)> prepare;
};

template <typename Window>
void PrintTo(const ShotCase<Window>& row, std::ostream* out) {
  *out << row.name;
}

// The test name of a row: its name without the dashes.
template <typename Window>
std::string shotCaseName(const ::testing::TestParamInfo<ShotCase<Window>>& info) {
  return QString::fromLatin1(info.param.name).remove(u'-').toStdString();
}

// Captures the row's window at `size` for each shot: built, prepared, then settled.
template <typename Window>
QStringList captureCase(ScreenshotRunner& runner, const QString& screen, QSize size,
                        const ShotCase<Window>& row) {
  return runner.captureAll(screen, QString::fromLatin1(row.name), size,
                           [&row](const ShotContext& shot) {
                             auto window = std::make_unique<Window>(shot);
                             row.prepare(*window);
                             window->settle();
                             return window;
                           });
}

}  // namespace orvane::test

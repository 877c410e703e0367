#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/src/settings/lumeth_appearance.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/theme/theme.h"

namespace orvane::test {

// The folder screenshots are written to: screenshots/ in the build tree.
QString screenshotFolder();
// "<screen>-<case>-<light|dark>-<en|zh>.png".
QString screenshotFileName(const QString& screen, const QString& caseName, LumethColorScheme scheme,
                           LumethUILanguage language);

// What a screenshot's widget is built with.
struct ShotContext {
  Theme& theme;
  AppL10n l10n;
  LumethUILanguage language;
  LumethColorScheme scheme;
};

enum class ShotLanguages { both, englishOnly };

// Takes screenshots of widgets as the user sees them: the widget is shown as a real top-level
// window on the X display (tests built with the XCB option run on the Xvfb of
// scripts/test-services.sh), the runner waits until the window is exposed, painted and its
// animations have settled, grabs the window's pixels from the X server and writes a PNG.
// Fonts, theme and message table are the application's own.
class ScreenshotRunner {
 public:
  ScreenshotRunner();
  ~ScreenshotRunner();

  Theme& theme() { return *theme_; }
  // Grab the screen where the window lies instead of the window alone, so that popups of the
  // widget show too.
  void setGrabScreenArea(bool screenArea) { grabScreenArea_ = screenArea; }

  // Captures `widget` at `size`; answers the file written (empty after a test failure).
  QString capture(QWidget& widget, QSize size, const QString& screen, const QString& caseName,
                  LumethUILanguage language);

  // Builds a widget for light and dark and for English and Chinese (or English alone where
  // no text shows), and captures each. `prepare` runs once the window is showing, before the
  // grab (to hover or press a control, for example). Answers the files written.
  using Build = std::function<std::unique_ptr<QWidget>(const ShotContext&)>;
  using Prepare = std::function<void(QWidget&)>;
  QStringList captureAll(const QString& screen, const QString& caseName, QSize size,
                         const Build& build, ShotLanguages languages = ShotLanguages::both,
                         const Prepare& prepare = {});

 private:
  std::unique_ptr<Theme> theme_;
  bool grabScreenArea_ = false;
};

// Lets the event loop run until every animation under `root` has finished (bounded).
bool waitForAnimations(QWidget& root);

}  // namespace orvane::test

/*
 * Shows widgets on the X display and writes each as a PNG named after its screen, case, scheme and
 * language. captureAll sets the shared theme, builds a fresh widget per scheme and language, and
 * hands it to capture, which waits, checks the pressables, grabs and saves. Problems on the way
 * become test failures and an empty path, so the remaining shots are still taken.
 */
#include "tests/support/ui/screenshot_runner.h"

#include <gtest/gtest.h>
#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "tests/support/ui/pressable_rule.h"
#include "ui/kit/theme/asset_folder.h"

namespace orvane::test {
namespace {

// Guards against a hang only; the waits end on their condition.
constexpr int kWaitGuardMs = 10000;

QString schemeName(LumethColorScheme scheme) {
  return scheme == LumethColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QString languageName(LumethUILanguage language) {
  return language == LumethUILanguage::en ? QStringLiteral("en") : QStringLiteral("zh");
}

}  // namespace

// Without ORVANE_BUILD_DIR the folder lies under the current directory.
QString screenshotFolder() {
  const QString build = qEnvironmentVariable("ORVANE_BUILD_DIR");
  return QDir(build.isEmpty() ? QDir::currentPath() : build)
      .filePath(QStringLiteral("screenshots"));
}

QString screenshotFileName(const QString& screen, const QString& caseName, LumethColorScheme scheme,
                           LumethUILanguage language) {
  return QStringLiteral("%1-%2-%3-%4.png")
      .arg(screen, caseName, schemeName(scheme), languageName(language));
}

bool waitForAnimations(QWidget& root) {
  return QTest::qWaitFor(
      [&root] {
        // The list is fetched anew at each poll, because running the event loop may create or
        // delete animations. Only the Running state holds the wait up; a paused animation does
        // not.
        const auto animations = root.findChildren<QAbstractAnimation*>();
        return std::none_of(animations.begin(), animations.end(), [](QAbstractAnimation* a) {
          return a->state() == QAbstractAnimation::Running;
        });
      },
      kWaitGuardMs);
}

ScreenshotRunner::ScreenshotRunner()
    : theme_(std::make_unique<Theme>(LumethColorScheme::light, defaultAssetFolder(),
                                     TextScale::forScreen(QGuiApplication::primaryScreen()))) {
  // Under a plain QGuiApplication the cast gives null and the theme is not applied
  // application-wide.
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    theme_->applyTo(*application);
}

ScreenshotRunner::~ScreenshotRunner() = default;

QString ScreenshotRunner::capture(QWidget& widget, QSize size, const QString& screen,
                                  const QString& caseName, LumethUILanguage language) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    ADD_FAILURE() << "screenshots are taken on the X display (platform xcb), not on "
                  << QGuiApplication::platformName().toStdString()
                  << ": build the test with the XCB option and source scripts/test-services.sh";
    return {};
  }
  // With this attribute set the window would not appear on the display, and there would be nothing
  // to grab.
  widget.setAttribute(Qt::WA_DontShowOnScreen, false);
  widget.resize(size);
  widget.move(0, 0);
  widget.show();
  widget.raise();
  // Raising the window stacks it over a popup that `prepare` opened: lift the popup again.
  if (QWidget* popup = QApplication::activePopupWidget())
    popup->raise();
  if (!QTest::qWaitForWindowExposed(&widget, kWaitGuardMs)) {
    ADD_FAILURE() << "the window of " << screen.toStdString() << " was never exposed";
    return {};
  }
  // The result is not used: an animation that never ends costs the whole guard time, then the grab
  // goes ahead.
  waitForAnimations(widget);
  // What a screenshot shows dimmed is what cannot act, on every screen shot.
  EXPECT_TRUE(pressablesFollowTheirHandlers(widget))
      << screen.toStdString() << " " << caseName.toStdString();
  // repaint draws at once instead of at a later turn of the event loop; processEvents then
  // delivers what is still queued before the pixels are read.
  widget.repaint();
  QCoreApplication::processEvents();
  const QRect frame = widget.frameGeometry();
  // Window 0 stands for the whole screen, cut to this window's frame. Popups are windows of their
  // own, so grabbing by winId would leave them out.
  const QPixmap shot = grabScreenArea_ ? widget.screen()->grabWindow(0, frame.x(), frame.y(),
                                                                     frame.width(), frame.height())
                                       : widget.screen()->grabWindow(widget.winId());
  const QString folder = screenshotFolder();
  QDir().mkpath(folder);
  const QString path =
      QDir(folder).filePath(screenshotFileName(screen, caseName, theme_->colorScheme(), language));
  if (shot.isNull() || !shot.save(path, "PNG")) {
    ADD_FAILURE() << "could not grab or write " << path.toStdString();
    return {};
  }
  widget.hide();
  return path;
}

QStringList ScreenshotRunner::captureAll(const QString& screen, const QString& caseName, QSize size,
                                         const Build& build, ShotLanguages languages,
                                         const Prepare& prepare) {
  QStringList written;
  QList<LumethUILanguage> wanted{LumethUILanguage::en};
  if (languages == ShotLanguages::both)
    wanted.append(LumethUILanguage::zhHans);
  for (const LumethColorScheme scheme : {LumethColorScheme::light, LumethColorScheme::dark}) {
    // Must come before the build: the context refers to this one theme, and capture reads the
    // scheme for the file name from it.
    theme_->setColorScheme(scheme);
    for (const LumethUILanguage language : wanted) {
      const ShotContext context{*theme_, AppL10n::forLanguage(language), language, scheme};
      std::unique_ptr<QWidget> widget = build(context);
      // `prepare` needs a window that is already exposed. If exposure fails it is skipped, and
      // capture waits again and reports the failure.
      if (prepare) {
        widget->resize(size);
        widget->move(0, 0);
        widget->show();
        if (QTest::qWaitForWindowExposed(widget.get(), kWaitGuardMs))
          prepare(*widget);
      }
      const QString path = capture(*widget, size, screen, caseName, language);
      // Failed shots are left out, so a short list shows that something went wrong. A full run in
      // both languages gives four files: light en, light zh, dark en, dark zh.
      if (!path.isEmpty())
        written.append(path);
    }
  }
  return written;
}

}  // namespace orvane::test

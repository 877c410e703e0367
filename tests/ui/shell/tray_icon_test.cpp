// The tray icon for real: the engine's status-bar plug-in under the X server's tray host
// (trayer, started by scripts/test-services.sh), driven by the tray-manager host.
#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include "engine/plugins/status_bar/status_bar_plugin.h"
#include "engine/src/engine.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/wait_until.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/shell/tray_manager_host.h"

namespace orvane {
namespace {

// A generous bound on what the X server and the tray host do in their own time.
constexpr int kServiceWaitMs = 20'000;

QString symbolFolder() {
  return defaultAssetFolder() + QStringLiteral("/symbols");
}

TrayMenuEntry entry(const QString& id, const QString& label, bool enabled,
                    std::function<void()> action) {
  return TrayMenuEntry{id, label, enabled, std::nullopt, std::move(action), {}};
}

TEST(StatusBarPluginTest, RegistersUnderItsName) {
  engine::Engine engine;
  orvaneStatusBarPluginRegister(&engine);
  EXPECT_TRUE(engine.plugins().hasPlugin(QStringLiteral("StatusBarPlugin")));
}

TEST(TrayIconTest, TheIconAppearsItsMenuListsTheEntriesAndAChoiceRunsItsAction) {
  ORVANE_REQUIRE_SERVICE(QSystemTrayIcon::isSystemTrayAvailable(),
                         "a system tray host on the display (trayer)");
  engine::Engine engine;
  engine::StatusBarPlugin plugin(engine.nativeMessenger());
  QTemporaryDir folder;
  TrayManagerHost host(engine.applicationMessenger(), trayIconDirectoryIn(folder.path()),
                       symbolFolder(), [] { return WindowBrightness::dark; });

  QStringList ran;
  test::runTask(host.setTooltip(QStringLiteral("ignored")));
  test::runTask(host.setMenu({
      entry(QStringLiteral("showWindow"), QStringLiteral("Open Orvane"), true,
            [&] { ran << "show"; }),
      entry(QStringLiteral("dictation"), QStringLiteral("Start dictation"), false,
            [&] { ran << "dictation"; }),
      TrayMenuEntry::separator(),
      entry(QStringLiteral("quit"), QStringLiteral("Quit Orvane"), true, [&] { ran << "quit"; }),
  }));
  test::runTask(host.setGlyph(QStringLiteral("waveform"), false));

  ASSERT_NE(plugin.trayIcon(), nullptr);
  // The tray host embeds the icon in its own time: wait for it with a generous bound. Before
  // that the icon's window lies at the screen's origin; trayer stands at the top right
  // (scripts/test-services.sh).
  const bool embedded = QTest::qWaitFor(
      [&] {
        const QRect at = plugin.trayIcon()->geometry();
        return plugin.trayIcon()->isVisible() && !at.isEmpty() && at.x() > 0;
      },
      kServiceWaitMs);
  ASSERT_TRUE(embedded) << "visible " << plugin.trayIcon()->isVisible() << ", geometry "
                        << plugin.trayIcon()->geometry().width() << "x"
                        << plugin.trayIcon()->geometry().height();
  EXPECT_EQ(plugin.trayIcon()->toolTip(), QStringLiteral("Orvane"));
  ASSERT_NE(plugin.menu(), nullptr);
  QStringList texts;
  for (QAction* action : plugin.menu()->actions())
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(texts, (QStringList{"Open Orvane", "Start dictation", "-", "Quit Orvane"}));
  EXPECT_FALSE(plugin.menu()->actions()[1]->isEnabled());

  // A right click on the icon, as the user makes it, opens the menu.
  const QPoint icon = plugin.trayIcon()->geometry().center();
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
                 QStringLiteral("click"), QStringLiteral("3")});
  ASSERT_TRUE(xdotool.waitForFinished()) << "xdotool did not run";
  const bool opened = QTest::qWaitFor([&] { return plugin.menu()->isVisible(); }, kServiceWaitMs);
  ASSERT_TRUE(opened) << "no menu after a right click at " << icon.x() << "," << icon.y() << ": "
                      << xdotool.readAllStandardError().toStdString();
  ASSERT_TRUE(test::waitForAnimations(*plugin.menu()));

  // The screen around the tray with the menu open.
  const QRect around =
      plugin.menu()->geometry().united(plugin.trayIcon()->geometry()).adjusted(-40, -40, 40, 40);
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                          .toImage();
  QDir().mkpath(test::screenshotFolder());
  EXPECT_TRUE(shot.save(test::screenshotFolder() + QStringLiteral("/tray-menu-open-dark-en.png")));

  QAction* quit = plugin.menu()->actions()[3];
  QTest::mouseClick(plugin.menu(), Qt::LeftButton, {},
                    plugin.menu()->actionGeometry(quit).center());
  test::runTask(test::waitUntil([&] { return !ran.isEmpty(); }));
  EXPECT_EQ(ran, QStringList{"quit"});

  test::runTask(host.destroy());
  EXPECT_EQ(plugin.trayIcon(), nullptr);
}

}  // namespace
}  // namespace orvane

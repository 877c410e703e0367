/*
 * Checks the menu bar, the about box and the edit commands that the app shell adapter builds,
 * using real Qt widgets. The table cases send a map of titles through appMenuApply and compare the
 * bar, flattened to text by describe, with the expected lines. The other cases act on the built
 * objects: they trigger actions, hand the bar to a main window, or move the focus and paste. Each
 * case makes its own adapter over its own in-memory preferences, but the log of Qt warnings is
 * static and has to be cleared before use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableMap;

// One menu as "Title: entry [keys], ---, ..."; the menus of the bar in order.
QStringList describe(const QMenuBar& bar) {
  QStringList menus;
  // Each top-level action is taken to own a menu, because top->menu() is used without a null
  // check.
  for (const QAction* top : bar.actions()) {
    QStringList entries;
    for (const QAction* action : top->menu()->actions()) {
      if (action->isSeparator()) {
        entries << QStringLiteral("---");
        continue;
      }
      QString entry = action->text();
      // toString gives the portable key names by default, so the expected text does not vary with
      // the platform or the language: Undo on Ctrl+Z becomes "Undo [Ctrl+Z]".
      if (!action->shortcut().isEmpty())
        entry += QStringLiteral(" [%1]").arg(action->shortcut().toString());
      entries << entry;
    }
    // A menu without entries still gives its title, colon and space, as in the "Orvane: " that the
    // last row expects.
    menus << top->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
  }
  return menus;
}

// One set of titles and the bar it must produce. The name also becomes the suffix of the test's
// name, so it has to be unique and made of letters, digits and underscores.
struct MenuRow {
  const char* name;
  EncodableMap items;
  QStringList menus;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const MenuRow& row, std::ostream* out) {
  *out << row.name;
}

// Takes the preferences by reference, so the tests declare them before the shell and they are
// destroyed after it.
std::unique_ptr<OrvaneAppShellAdapter> makeShell(NativePreferences& defaults) {
  OrvaneAppShellAdapter::Dependencies dependencies;
  dependencies.domain = QStringLiteral("com.dravik.kolvar");
  dependencies.information = EncodableMap{{"CFBundleName", "Orvane"},
                                          {"CFBundleShortVersionString", "1.4.0"},
                                          {"CFBundleVersion", "140"}};
  return std::make_unique<OrvaneAppShellAdapter>(defaults, std::move(dependencies));
}

class AppMenuTest : public ::testing::TestWithParam<MenuRow> {};

TEST_P(AppMenuTest, BuildsTheMenusWhoseTitlesWereSent) {
  MemoryNativePreferences defaults;
  const auto shell = makeShell(defaults);
  shell->appMenuApply(GetParam().items);
  EXPECT_EQ(describe(shell->menuBar()), GetParam().menus);
}

// Not every title sent here has an entry: hideOthers, showAll and services are missing from the
// menus the "every_title" row expects.
const EncodableMap kAllTitles{{"about", "About Orvane"},
                              {"checkForUpdates", "Check for Updates…"},
                              {"settings", "Settings…"},
                              {"hide", "Hide Orvane"},
                              {"hideOthers", "Hide Others"},
                              {"showAll", "Show All"},
                              {"quit", "Quit Orvane"},
                              {"edit", "Edit"},
                              {"undo", "Undo"},
                              {"redo", "Redo"},
                              {"cut", "Cut"},
                              {"copy", "Copy"},
                              {"paste", "Paste"},
                              {"selectAll", "Select All"},
                              {"services", "Services"},
                              {"window", "Window"},
                              {"minimize", "Minimize"},
                              {"zoom", "Zoom"}};

// An edit title alone makes no Edit menu, and neither does a window title without minimize or
// zoom, yet the first menu stays even when it is empty. Titles are trimmed, "  About  " becoming
// "About", while the number 3 and the blank " " count as not sent. Separators stand only between
// groups that both have entries: with undo blank, Cut comes first in Edit and no "---" precedes
// it.
INSTANTIATE_TEST_SUITE_P(
    Rows, AppMenuTest,
    ::testing::Values(
        MenuRow{"about_quit_and_edit_only",
                {{"about", "About Orvane"}, {"quit", "Quit Orvane"}, {"edit", "Edit"}},
                {"Orvane: About Orvane, ---, Quit Orvane [Ctrl+Q]"}},
        MenuRow{"every_title",
                kAllTitles,
                {"Orvane: About Orvane, Check for Updates…, ---, Settings… [Ctrl+,], ---, "
                 "Hide Orvane [Ctrl+H], ---, Quit Orvane [Ctrl+Q]",
                 "Edit: Undo [Ctrl+Z], Redo [Ctrl+Shift+Z], ---, Cut [Ctrl+X], Copy [Ctrl+C], "
                 "Paste [Ctrl+V], Select All [Ctrl+A]",
                 "Window: Minimize [Ctrl+M], Zoom"}},
        MenuRow{"trimmed_and_non_strings_left_out",
                {{"about", "  About  "},
                 {"settings", 3},
                 {"edit", " Edit "},
                 {"copy", "Copy"},
                 {"window", "Window"}},
                {"Orvane: About", "Edit: Copy [Ctrl+C]"}},
        MenuRow{"cut_without_undo_has_no_separator",
                {{"edit", "Edit"}, {"cut", "Cut"}, {"undo", " "}},
                {"Orvane: ", "Edit: Cut [Ctrl+X]"}}),
    [](const ::testing::TestParamInfo<MenuRow>& info) { return std::string(info.param.name); });

TEST(AppMenuCommandTest, UpdatesAndSettingsAreSentAsCommands) {
  MemoryNativePreferences defaults;
  const auto shell = makeShell(defaults);
  QSignalSpy commands(shell.get(), &AppShellService::appMenuCommand);
  shell->appMenuApply(kAllTitles);
  // Positions follow the "every_title" row: 0 is About, 1 the update check, 2 a separator and 3
  // Settings. A change to the order of that menu has to be carried over here.
  const QList<QAction*> entries = shell->menuBar().actions()[0]->menu()->actions();
  entries[1]->trigger();
  entries[3]->trigger();
  ASSERT_EQ(commands.size(), 2);
  EXPECT_EQ(commands[0][0].toString(), "checkForUpdates");
  EXPECT_EQ(commands[1][0].toString(), "settings");
}

// The menu is built before the host has a window, and kept; the window takes it, and a later
// language change rebuilds it in place.
TEST(AppMenuCommandTest, TheMainWindowTakesTheMenuBuiltBefore) {
  MemoryNativePreferences defaults;
  const auto shell = makeShell(defaults);
  shell->appMenuApply({{"about", "About Orvane"}, {"quit", "Quit Orvane"}});
  // Declared after the shell and so destroyed before it, which keeps the shell alive as long as
  // the window that shows its bar.
  QMainWindow window;
  shell->attachMainWindow(&window);
  // The pointers are compared because QMainWindow::menuBar() creates an empty bar when the window
  // has none, so a non-null result would prove nothing.
  EXPECT_EQ(window.menuBar(), &shell->menuBar());
  shell->appMenuApply({{"about", "关于 Orvane"}, {"quit", "退出 Orvane"}});
  EXPECT_EQ(describe(*window.menuBar()),
            QStringList{"Orvane: 关于 Orvane, ---, 退出 Orvane [Ctrl+Q]"});
}

TEST(AboutBoxTest, ShowsTheNameAndTheBuildVersionInEitherLanguage) {
  ASSERT_TRUE(overlay_test::pinFonts());
  MemoryNativePreferences defaults;
  const auto shell = makeShell(defaults);
  for (const char* language : {"en", "zh-Hans"}) {
    shell->setNativeUiLanguage(QString::fromLatin1(language));
    const bool chinese = QString::fromLatin1(language) == u"zh-Hans";
    for (const bool dark : {false, true}) {
      // A new box is made for each palette, after the language is set, so its texts are built in
      // the language under test.
      const std::unique_ptr<QMessageBox> box = shell->makeAboutBox(nullptr);
      // Both languages join the build number to the version with a no-break space, and English
      // also joins "Version" to the number.
      EXPECT_EQ(box->informativeText(), chinese ? QStringLiteral("版本 1.4.0\u00a0(140)")
                                                : QStringLiteral("Version\u00a01.4.0\u00a0(140)"));
      EXPECT_EQ(box->windowTitle(), chinese ? "关于 Orvane" : "About Orvane");
      box->setPalette(statusMenuPalette(dark));
      box->show();
      // Lets Qt handle the pending show and layout events before the box is grabbed.
      QCoreApplication::processEvents();
      overlay_test::saveScreenshot(
          box->grab().toImage(),
          QStringLiteral("about-%1-%2").arg(dark ? "dark" : "light", chinese ? "zh" : "en"),
          QStringLiteral("reminders-updater"));
      box->hide();
    }
  }
}

// Warnings Qt logs while it lives.
class WarningLog {
 public:
  // Replaces the process-wide handler and keeps the old one for the destructor to put back.
  // Messages are not passed on to the old handler in the meantime.
  WarningLog() { previous_ = qInstallMessageHandler(&WarningLog::handle); }
  ~WarningLog() { qInstallMessageHandler(previous_); }
  // Static because a Qt message handler is a plain function without a context argument. The lines
  // therefore outlive the object that collected them.
  static QStringList& lines() {
    static QStringList seen;
    return seen;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
      lines().append(message);
  }
  QtMessageHandler previous_;
};

// The edit commands go to the nearest widget that has them, like a responder chain: a button
// in focus (the guide's buttons when the program pastes into its own window) takes nothing.
TEST(AppMenuEditTest, ACommandGoesToTheFocusedWidgetThatHasItAndIsDroppedOtherwise) {
  MemoryNativePreferences defaults;
  const auto shell = makeShell(defaults);
  shell->appMenuApply({{"edit", "Edit"}, {"paste", "Paste"}});
  // Index 1 is Edit, since the application menu keeps index 0 even with no entries. Paste is the
  // only edit title sent, so it comes first.
  QAction* paste = shell->menuBar().actions()[1]->menu()->actions()[0];
  ASSERT_EQ(paste->text(), QStringLiteral("Paste"));

  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* field = new QLineEdit;
  auto* button = new QPushButton(QStringLiteral("Continue"));
  column->addWidget(field);
  column->addWidget(button);
  window.show();
  window.activateWindow();
  // Without an active window QApplication::focusWidget() would be null, and neither half of the
  // test would have a target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QApplication::clipboard()->setText(QStringLiteral("pasted"));

  WarningLog::lines().clear();
  const WarningLog warnings;
  button->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), button);
  paste->trigger();
  // Invoking a slot by name on a widget that lacks it makes Qt log a warning, so an empty log
  // shows that paste was not tried on the button.
  EXPECT_EQ(WarningLog::lines(), QStringList());
  EXPECT_EQ(field->text(), QString());

  // The same action now reaches the field, so the target is looked up at each trigger and not
  // fixed when the menu is built.
  field->setFocus();
  paste->trigger();
  EXPECT_EQ(field->text(), QStringLiteral("pasted"));
}

}  // namespace
}  // namespace orvane::platform

/*
 * Drives the adapter's status item, interface language and saved-frame answer with a fake tray and
 * in-memory preferences. statusItemApply checks a request at once but leaves the visible change to
 * the event loop, so the cases call processEvents before they look at the tray or the menu. The
 * fixture supplies the tray factory, counts the trays made and keeps a pointer to the newest,
 * through which the cases click and read what is shown. Many checks compare action and menu
 * pointers, because an update has to change the existing objects and not replace them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>

#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "platform/src/services/app_shell/status_item_icons.h"
#include "tests/support/platform/fake_status_tray.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;

class OrvaneAppShellAdapterTest : public ::testing::Test {
 protected:
  // Builds an adapter over the fixture's preferences, so several adapters in one test see the same
  // stored values. Passing std::nullopt as the domain gives an adapter without one, and the latch
  // is empty unless a test sets it.
  std::unique_ptr<OrvaneAppShellAdapter> make(std::optional<QString> domain = "com.dravik.kolvar",
                                              std::optional<bool> latch = std::nullopt) {
    OrvaneAppShellAdapter::Dependencies dependencies;
    dependencies.domain = std::move(domain);
    dependencies.information = EncodableMap{{"CFBundleName", "Orvane"},
                                            {"CFBundleShortVersionString", "1.4.0"},
                                            {"CFBundleVersion", "140"}};
    // The factory captures the fixture, so an adapter must not outlive it. Ownership of the tray
    // goes to the caller and tray_ only borrows it: after statusItemDestroy it must not be read
    // until a later apply has made a new tray.
    dependencies.makeTray = [this] {
      auto tray = std::make_unique<FakeStatusTray>();
      tray_ = tray.get();
      ++traysMade_;
      return tray;
    };
    // The latch is captured by value, so an adapter gets the same answer each time it asks.
    dependencies.frameLatch = [latch] { return latch; };
    return std::make_unique<OrvaneAppShellAdapter>(defaults_, std::move(dependencies));
  }

  // Symbol and tooltip are read as Latin-1, so keep them to such characters. Menu titles travel
  // inside the maps and may hold any text.
  static StatusItemRequest request(const char* symbol, const char* tooltip,
                                   QList<EncodableMap> menu = {}, bool dark = false) {
    StatusItemRequest r;
    r.symbolName = QString::fromLatin1(symbol);
    r.tooltip = QString::fromLatin1(tooltip);
    r.dark = dark;
    r.menu = std::move(menu);
    return r;
  }

  // Gives the text as the action stores it, mnemonic escapes included, so a title with "&" reads
  // back as "&&".
  static QStringList titles(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions())
      out << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return out;
  }

  MemoryNativePreferences defaults_;
  FakeStatusTray* tray_ = nullptr;
  int traysMade_ = 0;
};

TEST_F(OrvaneAppShellAdapterTest, BeforeTheEventLoopRunsOnlyTheLastApplyShows) {
  const auto shell = make();
  shell->statusItemApply(request("waveform", "first", {{{"id", "a"}, {"title", "A"}}}));
  shell->statusItemApply(request("record.circle.fill", "second", {{{"id", "b"}, {"title", "B"}}}));
  EXPECT_EQ(traysMade_, 0);
  EXPECT_TRUE(shell->hasPendingApply());

  QCoreApplication::processEvents();
  // An assertion that stops the test, because tray_ stays null until a tray is made and the next
  // lines dereference it.
  ASSERT_EQ(traysMade_, 1);
  EXPECT_TRUE(tray_->visible);
  // Had both requests been carried out, the icon would have changed twice, from "waveform" to
  // "record.circle.fill". One change shows that the first request was replaced while it waited.
  EXPECT_EQ(tray_->iconChanges, 1);
  EXPECT_EQ(tray_->toolTip, "second");
  ASSERT_NE(shell->statusMenu(), nullptr);
  EXPECT_EQ(titles(*shell->statusMenu()), QStringList{"B"});

  // Later applies reuse the item.
  shell->statusItemApply(request("waveform", "third"));
  QCoreApplication::processEvents();
  EXPECT_EQ(traysMade_, 1);
  EXPECT_EQ(tray_->toolTip, "third");
}

TEST_F(OrvaneAppShellAdapterTest, ARefusedMenuChangesNothing) {
  const auto shell = make();
  shell->statusItemApply(request("waveform", "kept", {{{"id", "a"}, {"title", "A"}}}));
  QCoreApplication::processEvents();
  // The entry has no id, so the call itself throws. The pass of the event loop that follows shows
  // that nothing of the refused request was left waiting, its tooltip included.
  EXPECT_THROW(shell->statusItemApply(request("waveform", "refused", {{{"title", "no id"}}})),
               AppShellError);
  QCoreApplication::processEvents();
  EXPECT_EQ(tray_->toolTip, "kept");
  EXPECT_EQ(titles(*shell->statusMenu()), QStringList{"A"});
}

TEST_F(OrvaneAppShellAdapterTest, ClicksOpenTheMenuAndChosenEntriesSendTheirIds) {
  const auto shell = make();
  QSignalSpy clicks(shell.get(), &AppShellService::statusItemClicked);
  QSignalSpy commands(shell.get(), &AppShellService::statusItemCommand);
  shell->statusItemApply(
      request("waveform", "Orvane",
              {{{"id", "open"}, {"title", "Open"}},
               {{"separator", true}},
               {{"id", "lang"},
                {"title", "Language"},
                {"submenu", EncodableList{EncodableMap{{"id", "en"}, {"title", "English"}}}}},
               {{"id", "off"}, {"title", "Off"}, {"enabled", false}}},
              true));
  QCoreApplication::processEvents();
  QMenu& menu = *shell->statusMenu();
  EXPECT_EQ(titles(menu), (QStringList{"Open", "---", "Language", "Off"}));
  EXPECT_FALSE(menu.actions()[3]->isEnabled());
  EXPECT_EQ(menu.palette().color(QPalette::Window),
            statusMenuPalette(true).color(QPalette::Window));

  for (const char* button : {"left", "right"}) {
    // Cleared before each click, so the right click cannot pass on the menu that the left click
    // opened.
    tray_->poppedUp = nullptr;
    tray_->click(QString::fromLatin1(button));
    EXPECT_EQ(tray_->poppedUp, &menu) << button;
  }
  EXPECT_EQ(clicks.size(), 2);
  EXPECT_EQ(clicks[0][0].toString(), "left");
  EXPECT_EQ(clicks[1][0].toString(), "right");

  // The entry with a submenu sends nothing; its child sends its own id.
  QAction* language = menu.actions()[2];
  ASSERT_NE(language->menu(), nullptr);
  // Triggered first on purpose: if the parent sent its id, "lang" would be the first command and
  // the count would be three.
  language->trigger();
  language->menu()->actions()[0]->trigger();
  menu.actions()[0]->trigger();
  ASSERT_EQ(commands.size(), 2);
  EXPECT_EQ(commands[0][0].toString(), "en");
  EXPECT_EQ(commands[1][0].toString(), "open");
}

// The menu a recording's status line changes under, as the application describes it.
QList<EncodableMap> recordingMenu(const char* status, const char* dictation, EncodableList recent,
                                  bool withQuit) {
  // The tests rely on these positions: 0 status, 1 separator, 2 voiceInput, 3 recent and, when
  // asked for, 4 quit.
  QList<EncodableMap> menu{{{"id", "status"}, {"title", status}, {"enabled", false}},
                           {{"separator", true}},
                           {{"id", "voiceInput"}, {"title", dictation}},
                           {{"id", "recent"}, {"title", "Recent Activity"}, {"submenu", recent}}};
  if (withQuit)
    menu.append({{"id", "quit"}, {"title", "Quit Orvane"}});
  return menu;
}

EncodableMap recentEntry(const char* id, const char* title) {
  return EncodableMap{{"id", id}, {"title", title}};
}

TEST_F(OrvaneAppShellAdapterTest, AnOpenMenuChangesInPlaceAndStaysOpen) {
  const auto shell = make();
  QSignalSpy commands(shell.get(), &AppShellService::statusItemCommand);
  shell->statusItemApply(
      request("waveform", "Orvane",
              recordingMenu(
                  "Ready", "Start voice typing",
                  EncodableList{EncodableMap{
                      {"id", "recent:empty"}, {"title", "No recordings yet."}, {"enabled", false}}},
                  false)));
  QCoreApplication::processEvents();
  QMenu* menu = shell->statusMenu();
  ASSERT_NE(menu, nullptr);
  // popup returns at once, where exec would block, so the test can apply further descriptions
  // while the menu is open.
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(menu->isVisible());
  // The action pointers are kept to show later that the update reused these very objects.
  const QList<QAction*> before = menu->actions();
  QMenu* recent = before[3]->menu();
  ASSERT_NE(recent, nullptr);

  // A second of recording later: new titles, a record in the submenu, one more entry.
  shell->statusItemApply(
      request("record.circle.fill", "Orvane",
              recordingMenu("Recording · 00:01", "Stop voice typing",
                            EncodableList{recentEntry("recent:1", "Voice Input · Tom & Jerry"),
                                          recentEntry("recent:2", "Meeting · Minutes")},
                            true)));
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->statusMenu(), menu);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(titles(*menu), (QStringList{"Recording · 00:01", "---", "Stop voice typing",
                                        "Recent Activity", "Quit Orvane"}));
  // The same four actions in the same order, although the titles at 0 and 2 have changed. Only
  // Quit was added, at the end.
  EXPECT_EQ(menu->actions().mid(0, 4), before);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  // The submenu object stays as well, so a submenu the user has open would not vanish under the
  // pointer.
  EXPECT_EQ(menu->actions()[3]->menu(), recent);
  // An ampersand shows as written, not as a mnemonic.
  EXPECT_EQ(titles(*recent), (QStringList{"Voice Input · Tom && Jerry", "Meeting · Minutes"}));
  // The first place held the disabled "No recordings yet." before. The new entry has no enabled
  // key, so it must come out enabled and not inherit the old state.
  EXPECT_TRUE(recent->actions()[0]->isEnabled());

  // Entries changed in place send their new ids.
  menu->actions()[4]->trigger();
  recent->actions()[1]->trigger();
  menu->actions()[2]->trigger();
  ASSERT_EQ(commands.size(), 3);
  EXPECT_EQ(commands[0][0].toString(), "quit");
  EXPECT_EQ(commands[1][0].toString(), "recent:2");
  EXPECT_EQ(commands[2][0].toString(), "voiceInput");

  // Fewer entries, and a plain entry where the separator was.
  shell->statusItemApply(request("waveform", "Orvane",
                                 {{{"id", "status"}, {"title", "Ready"}, {"enabled", false}},
                                  {{"id", "showWindow"}, {"title", "Show Orvane"}}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->statusMenu(), menu);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(titles(*menu), (QStringList{"Ready", "Show Orvane"}));
  // Triggering it shows that the former separator's place now acts as a real entry with its own
  // id.
  menu->actions()[1]->trigger();
  EXPECT_EQ(commands.last()[0].toString(), "showWindow");
  menu->hide();
}

TEST_F(OrvaneAppShellAdapterTest, TheSameDescriptionAgainTouchesNothing) {
  const auto shell = make();
  // Builds a new request on each call, so two equal descriptions share no objects and can only be
  // recognised as the same by their content.
  const auto item = [](bool dark) {
    return request("waveform", "Orvane",
                   {{{"id", "open"}, {"title", "Open"}},
                    {{"separator", true}},
                    {{"id", "quit"}, {"title", "Quit"}}},
                   dark);
  };
  shell->statusItemApply(item(false));
  QCoreApplication::processEvents();
  const QList<QAction*> actions = shell->statusMenu()->actions();
  ASSERT_EQ(tray_->iconChanges, 1);

  // A click asks the application for the item again; it answers what is shown.
  tray_->click("right");
  // Equal to what is shown, so after the event loop the menu must hold the same action pointers
  // and the icon count must still be 1.
  shell->statusItemApply(item(false));
  QCoreApplication::processEvents();
  EXPECT_EQ(tray_->poppedUp, shell->statusMenu());
  EXPECT_EQ(shell->statusMenu()->actions(), actions);
  EXPECT_EQ(tray_->iconChanges, 1);

  // The dark flag changes the menu's colours, still in place; the icon reads on any panel and
  // stays.
  shell->statusItemApply(item(true));
  QCoreApplication::processEvents();
  EXPECT_EQ(tray_->iconChanges, 1);
  EXPECT_EQ(shell->statusMenu()->actions(), actions);
  EXPECT_EQ(shell->statusMenu()->palette().color(QPalette::Window),
            statusMenuPalette(true).color(QPalette::Window));
}

TEST_F(OrvaneAppShellAdapterTest, UnknownSymbolsFallBackByTheRecordingFlag) {
  // A known symbol is returned unchanged, even a recording one with the flag off. The flag decides
  // only for an unknown name such as "mic.fill": off gives "waveform", on gives
  // "record.circle.fill".
  EXPECT_EQ(statusSymbolFor("record.circle", false), "record.circle");
  EXPECT_EQ(statusSymbolFor("mic.fill", false), "waveform");
  EXPECT_EQ(statusSymbolFor("mic.fill", true), "record.circle.fill");
  // The recording icon is not the idle one.
  EXPECT_NE(statusSymbolIcon("waveform").pixmap(32, 32).toImage(),
            statusSymbolIcon("record.circle.fill").pixmap(32, 32).toImage());
}

TEST_F(OrvaneAppShellAdapterTest, DestroyRemovesTheItemAndALaterApplyMakesANewOne) {
  const auto shell = make();
  shell->statusItemApply(request("waveform", "one"));
  QCoreApplication::processEvents();
  shell->statusItemDestroy();
  EXPECT_EQ(shell->tray(), nullptr);
  EXPECT_EQ(shell->statusMenu(), nullptr);
  // A second destroy with no item present must do no harm and must not block the apply that
  // follows.
  shell->statusItemDestroy();
  shell->statusItemApply(request("waveform", "two"));
  QCoreApplication::processEvents();
  // Two trays in all, so the later apply went through the factory again and tray_ now points at
  // the second.
  EXPECT_EQ(traysMade_, 2);
  EXPECT_EQ(tray_->toolTip, "two");
}

struct LanguageStep {
  QString language;
  std::optional<engine::EncodableValue> stored;  // after the step
  int writes;                                    // changes posted so far
};

TEST_F(OrvaneAppShellAdapterTest, TheInterfaceLanguageIsStoredAsTheLanguageList) {
  const auto shell = make();
  QSignalSpy changes(&defaults_, &NativePreferences::changed);
  const EncodableList english{"en"};
  // The steps build on each other with one adapter. Storing "en" posts change 1 and repeating it
  // posts none, "zh-Hans" posts change 2, and "system" removes the value as change 3. Removing it
  // again posts nothing, so the count stays at 3.
  for (const LanguageStep& step : {
           LanguageStep{"en", english, 1},
           LanguageStep{"en", english, 1},  // the same list: nothing written
           LanguageStep{"zh-Hans", EncodableList{"zh-Hans"}, 2},
           LanguageStep{"system", std::nullopt, 3},
           LanguageStep{"system", std::nullopt, 3},
       }) {
    SCOPED_TRACE(step.language.toStdString());
    shell->setNativeUiLanguage(step.language);
    EXPECT_EQ(defaults_.value(kInterfaceLanguagesKey), step.stored);
    EXPECT_EQ(changes.size(), step.writes);
  }
  try {
    // Language names are case-sensitive. The failure is added by hand because without an exception
    // the check in the catch block would never run.
    shell->setNativeUiLanguage("EN");
    ADD_FAILURE() << "EN accepted";
  } catch (const AppShellError& error) {
    EXPECT_EQ(error.message(), "language must be one of zh-Hans/en/system, got \"EN\"");
  }

  // The steps above ended with "system", so nothing is stored at this point. A value found
  // afterwards could only come from the adapter without a domain.
  const auto withoutDomain = make(std::nullopt);
  withoutDomain->setNativeUiLanguage("en");
  EXPECT_EQ(defaults_.value(kInterfaceLanguagesKey), std::nullopt);
}

// Qt's own dialogs (file dialogs, standard buttons) speak the interface language at once, and
// speak it again after every change; "system" follows the system's language.
TEST_F(OrvaneAppShellAdapterTest, QtsOwnDialogsFollowTheInterfaceLanguageAtOnce) {
  const auto shell = make();
  // These look the text up anew at each call. QCoreApplication::translate returns the source text
  // when no translator has an entry, which is why English reads "Save As" and "Cancel".
  const auto saveAs = [] { return QCoreApplication::translate("QFileDialog", "Save As"); };
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  shell->setNativeUiLanguage("zh-Hans");
  EXPECT_EQ(saveAs(), QStringLiteral("另存为"))
      << "install qt6-translations-l10n (scripts/bootstrap.sh)";
  EXPECT_EQ(cancel(), QStringLiteral("取消"));
  shell->setNativeUiLanguage("en");
  EXPECT_EQ(saveAs(), QStringLiteral("Save As"));
  EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
  shell->setNativeUiLanguage("zh-Hans");
  EXPECT_EQ(saveAs(), QStringLiteral("另存为"));
  shell->setNativeUiLanguage("system");
  // What "system" gives depends on the machine that runs the test, so the expected text is worked
  // out from its locale.
  const bool systemChinese = QLocale::system().language() == QLocale::Chinese;
  EXPECT_EQ(saveAs(), systemChinese ? QStringLiteral("另存为") : QStringLiteral("Save As"));
  // Translations apply to the whole process, so English is set again before other tests run in it.
  shell->setNativeUiLanguage("en");
}

TEST_F(OrvaneAppShellAdapterTest, WindowChromeAnswersTheLatchElseTheSavedFrame) {
  // Each call makes a new temporary adapter over the shared preferences. With no latch, a missing
  // or blank frame such as "  " answers false and a saved one answers true.
  EXPECT_FALSE(make()->hasRestoredMainFrame());
  defaults_.setValue(OrvaneAppShellAdapter::kMainFrameKey, "  ");
  EXPECT_FALSE(make()->hasRestoredMainFrame());
  defaults_.setValue(OrvaneAppShellAdapter::kMainFrameKey, "100 100 960 640 0 0 1920 1080 ");
  EXPECT_TRUE(make()->hasRestoredMainFrame());
  // A latch that is set wins in both directions: false despite the saved frame, and true below
  // once that frame is removed.
  EXPECT_FALSE(make("com.dravik.kolvar", false)->hasRestoredMainFrame());
  defaults_.remove(OrvaneAppShellAdapter::kMainFrameKey);
  EXPECT_TRUE(make("com.dravik.kolvar", true)->hasRestoredMainFrame());
}

}  // namespace
}  // namespace orvane::platform

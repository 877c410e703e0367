/*
 * Drives the app-shell and updater adapters through a plug-in harness and compares what reaches
 * its in-memory services with the expected wire values. Calls go down as awaited tasks, after
 * which the fields recorded by the service can be read directly. Signals emitted on a service
 * travel back up asynchronously, so the tests wait until the adapter has relayed them. The
 * conversion of menu entries is also checked on its own, without a harness.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bridge/src/adapters/platform_app_shell.h"
#include "bridge/src/adapters/platform_updater.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/await_task.h"
#include "tests/support/qt_printers.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using platform::testing::PlatformHarness;

// The name becomes the suffix of the generated test name, so it has to be unique and made of
// letters, digits and underscores.
struct EntryRow {
  const char* name;
  StatusItemMenuEntry entry;
  EncodableMap wire;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row. Without it a failing row would be printed as raw bytes.
void PrintTo(const EntryRow& row, std::ostream* out) {
  *out << row.name;
}

class MenuEntryWire : public ::testing::TestWithParam<EntryRow> {};

TEST_P(MenuEntryWire, IsTheMapTheNativeSideReads) {
  EXPECT_EQ(GetParam().entry.toWire(), GetParam().wire);
}

// The separator flag wins over the other fields: the first entry has an id and a title, yet just
// the flag is sent. An empty submenu leaves its key out. Children follow the same rules, so "x"
// inside "lang" shrinks to a bare separator.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuEntryWire,
    ::testing::Values(
        EntryRow{"separator_with_id", {"sep", "Sep", true, true, {}}, {{"separator", true}}},
        EntryRow{"empty_submenu_not_sent",
                 {"open", "Open", false, false, {}},
                 {{"id", "open"}, {"title", "Open"}, {"enabled", false}, {"separator", false}}},
        EntryRow{"two_children",
                 {"lang",
                  "Language",
                  true,
                  false,
                  {{"en", "English", true, false, {}}, {"x", "", true, true, {}}}},
                 {{"id", "lang"},
                  {"title", "Language"},
                  {"enabled", true},
                  {"separator", false},
                  {"submenu", EncodableList{EncodableMap{{"id", "en"},
                                                         {"title", "English"},
                                                         {"enabled", true},
                                                         {"separator", false}},
                                            EncodableMap{{"separator", true}}}}}}),
    [](const ::testing::TestParamInfo<EntryRow>& info) { return std::string(info.param.name); });

TEST(PlatformAppShellTest, SendsItsCallsAndRelaysChosenEntries) {
  PlatformHarness harness;
  PlatformAppShell& shell = harness.platform().adapter<PlatformAppShell>();
  // A spy records only what is emitted after it is built, so it is connected before the command is
  // sent below.
  QSignalSpy commands(&shell, &PlatformAppShell::command);

  awaitTask(shell.statusItemApply("waveform", std::nullopt, true, false,
                                  {{"open", "Open", true, false, {}}, {{}, {}, true, true, {}}}));
  const platform::MemoryAppShellService& native = *harness.services.appShell;
  // A fatal check, because the lines below dereference the optional.
  ASSERT_TRUE(native.statusItem);
  EXPECT_EQ(native.statusItem->symbolName, "waveform");
  EXPECT_EQ(native.statusItem->tooltip, std::nullopt);
  EXPECT_TRUE(native.statusItem->recording);
  EXPECT_EQ(native.statusItem->menu,
            (QList<EncodableMap>{
                {{"id", "open"}, {"title", "Open"}, {"enabled", true}, {"separator", false}},
                {{"separator", true}}}));

  // Titles that are not set are sent all the same: two are filled in here and 18 entries arrive,
  // in a fixed order from "about" to "zoom".
  AppMenuTitles titles;
  titles.about = "About Orvane";
  titles.zoom = "Zoom";
  awaitTask(shell.appMenuApply(titles));
  EXPECT_EQ(native.menu.size(), 18);
  EXPECT_EQ(native.menu.entries().front(), (EncodableMap::Entry{"about", "About Orvane"}));
  EXPECT_EQ(native.menu.entries().back(), (EncodableMap::Entry{"zoom", "Zoom"}));

  for (const auto& [language, wire] :
       {std::pair{NativeUiLanguage::zhHans, "zh-Hans"}, std::pair{NativeUiLanguage::en, "en"},
        std::pair{NativeUiLanguage::system, "system"}}) {
    awaitTask(shell.setNativeUiLanguage(language));
    EXPECT_EQ(native.language, wire);
  }

  // The state is asked for anew with each call: flipping the flag on the service changes the next
  // answer from false to true.
  EXPECT_EQ(awaitTask(shell.windowChromeState()), WindowChromeState{false});
  harness.services.appShell->restoredMainFrame = true;
  EXPECT_EQ(awaitTask(shell.windowChromeState()), WindowChromeState{true});

  // The signal passes through the event channel, so the relayed command is there only once the
  // event loop has run.
  emit harness.services.appShell->statusItemCommand("open");
  awaitTask(test::waitUntil([&] { return commands.size() == 1; }));
  EXPECT_EQ(commands[0][0].toString(), "open");

  awaitTask(shell.statusItemDestroy());
  EXPECT_FALSE(native.statusItem);
  awaitTask(shell.dispose());
}

TEST(PlatformUpdaterTest, ChecksAsTheUserAndRelaysStates) {
  PlatformHarness harness;
  PlatformUpdater& updater = harness.platform().adapter<PlatformUpdater>();
  QList<UpdaterState> changes;
  QObject::connect(&updater, &PlatformUpdater::changed,
                   [&changes](const UpdaterState& state) { changes.append(state); });
  // A service that has not been configured reads as a default-constructed state.
  EXPECT_EQ(awaitTask(updater.read()), UpdaterState{});
  platform::MemoryUpdaterService& native = *harness.services.updater;
  native.configured = true;

  // The check is sent with the word "user", and the flag true travels as the channel name "beta".
  awaitTask(updater.checkNow());
  awaitTask(updater.channelDidChange(true));
  EXPECT_EQ(native.calls, (QStringList{"checkNow:user", "channel:beta"}));

  // An event whose candidates are missing reads as none.
  emit native.stateChanged(EncodableMap{{"isConfigured", true}, {"availableVersion", "1.0.1"}});
  awaitTask(test::waitUntil([&] { return changes.size() == 1; }));
  // This refers into the list, so a further append could leave it dangling. It is read before
  // anything else runs the event loop.
  const UpdaterState& state = changes[0];
  EXPECT_TRUE(state.isConfigured);
  EXPECT_TRUE(state.candidates.isEmpty());
  EXPECT_EQ(state.availableVersion, "1.0.1");
  awaitTask(updater.dispose());
}

TEST(PlatformGatesTest, EachAdapterNeedsItsMethods) {
  PlatformHarness harness;
  const PlatformCapabilities capabilities = awaitTask(harness.platform().loadCapabilities());
  EXPECT_TRUE(PlatformAppShell::isSupportedBy(capabilities));
  EXPECT_TRUE(PlatformUpdater::isSupportedBy(capabilities));
  // Default-constructed capabilities do not pass the gate, so support has to be declared by the
  // native side.
  EXPECT_FALSE(PlatformUpdater::isSupportedBy(PlatformCapabilities{}));
}

}  // namespace
}  // namespace orvane

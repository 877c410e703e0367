// The coordinator's shortcut controller as the composition root builds it: the adapter over
// the real controller, with the host that hands presses and toasts back to the coordinator.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/src/orchestration/shortcut_controller_adapter.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "ui/runtime/coordinator_shortcut_host.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Builds the shortcut controller adapter with its coordinator host and checks both directions of
// the wiring. Calls go down through the adapter to a fake hotkey port, while presses and toasts
// come back up through the host's hooks into the fixture's lists. The flags and settings must be
// set before make() and load(), because the adapter takes the launch modifier when it is built and
// reads the stored table on loading. Each test disposes its adapter at the end.
class ShortcutWiringTest : public ::testing::Test {
 protected:
  ShortcutControllerAdapter& make() {
    ShortcutHooks hooks;
    // The hook reads the member at each call, so a test can change the flag after the adapter is
    // built.
    hooks.isShuttingDown = [this] { return shuttingDown; };
    hooks.dispatchIntent = [this](ShortcutIntent intent) { dispatched.append(intent); };
    // Only the title's message key and the display time are kept, and a toast without a key is
    // noted with an empty string.
    hooks.presentToast = [this](ToastItem toast, std::optional<Millis> time) {
      toasts.append({toast.title.messageKey.value_or(QString()), time});
    };
    host = std::make_unique<CoordinatorShortcutHost>(std::move(hooks));
    // The host is built first because the adapter takes a reference to it. A second call replaces
    // both objects, so the toast test disposes each adapter before it calls again.
    adapter = std::make_unique<ShortcutControllerAdapter>(ShortcutControllerSetup{
        settings, HostPlatform::linux, scheduler, clock, hotkeys, nullptr, appData.path(),
        QProcessEnvironment(), modifierHeldAtLaunch, *host});
    return *adapter;
  }

  struct Toast {
    QString title;
    std::optional<Millis> time;
    bool operator==(const Toast&) const = default;
  };

  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  MemorySettingsStore settings;
  FakeHotkeyPort hotkeys;
  QTemporaryDir appData;
  // Passed on when make() runs; a later change does not reach an adapter already built.
  bool modifierHeldAtLaunch = false;
  bool shuttingDown = false;
  QList<ShortcutIntent> dispatched;
  QList<Toast> toasts;
  // Declared before the adapter, so the adapter, which refers to the host, is destroyed first.
  std::unique_ptr<CoordinatorShortcutHost> host;
  std::unique_ptr<ShortcutControllerAdapter> adapter;
};

TEST_F(ShortcutWiringTest, RegistersDispatchesProbesAndClears) {
  ShortcutControllerAdapter& shortcuts = make();
  runTask(shortcuts.load());
  // Loading alone registers nothing, so there is no state to report until applyRegistration has
  // run.
  EXPECT_EQ(shortcuts.runtimeState(), std::nullopt);  // nothing registered yet
  runTask(shortcuts.applyRegistration());
  ASSERT_EQ(hotkeys.applied.size(), 1);
  EXPECT_EQ(hotkeys.applied.first().size(), 3);  // the seeded table
  EXPECT_EQ(shortcuts.runtimeState(), HotkeyRuntimeState::running);

  // A press reaches the coordinator's dispatch through the host.
  ASSERT_TRUE(hotkeys.pressShortcut(HotkeyTrigger{ShortcutIntent::meeting}));
  // The press may reach the host after pressShortcut has returned, hence the wait.
  runTask(waitUntil([&] { return !dispatched.isEmpty(); }));
  EXPECT_EQ(dispatched, QList<ShortcutIntent>{ShortcutIntent::meeting});

  // The detached probe finds a lost registration and registers again.
  hotkeys.healthAnswers.enqueue(HotkeyHealth{{ShortcutIntent::voiceInput, false}});
  // The call hands back no task to await, so the second registration is the sign that the probe
  // has finished.
  shortcuts.probeHealthIfDue();
  runTask(waitUntil([&] { return hotkeys.applied.size() == 2; }));
  EXPECT_EQ(hotkeys.healthCalls, 1);

  runTask(shortcuts.clearRegistrations());
  EXPECT_EQ(hotkeys.clearCalls, 1);
  EXPECT_TRUE(hotkeys.registered.isEmpty());
  runTask(shortcuts.dispose());
}

TEST_F(ShortcutWiringTest, ControllerToastsBecomeTheCatalogToasts) {
  struct Case {
    const char* name;
    std::optional<QString> storedTable;
    bool modifierHeld;
    QList<Toast> toasts;
  };
  // The first row has no stored table and a modifier held at launch. The second stores text that
  // is not valid JSON, so the settings are reset. Both toasts stay for 8000 ms.
  const Case cases[] = {
      {"shortcuts off for this launch",
       std::nullopt,
       true,
       {{QStringLiteral("uiShortcutsOffForThisLaunch"), 8000ms}}},
      {"recovered from corruption",
       QStringLiteral("{bindings"),
       false,
       {{QStringLiteral("uiShortcutSettingsReset"), 8000ms}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all the rows, so toasts left from the previous one would spoil the
    // comparison.
    toasts.clear();
    // An empty optional leaves the key with no stored table, so the first row starts like a new
    // installation.
    settings.setString(QStringLiteral("lumeth.shortcuts.bindings.v2"), c.storedTable);
    modifierHeldAtLaunch = c.modifierHeld;
    ShortcutControllerAdapter& shortcuts = make();
    runTask(shortcuts.load());
    EXPECT_EQ(toasts, c.toasts);
    runTask(shortcuts.dispose());
  }
}

}  // namespace
}  // namespace orvane::test

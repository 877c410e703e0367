/*
 * Test fixture for the shortcut controller: a test sets the members it needs (settings, held
 * modifier, fake port answers), then calls make or start, which hand them to a new controller.
 * Results are read back from the controller itself, from the host's recorded toasts and intents,
 * from the call records of the fakes and from a counter of changed signals. These members outlive
 * a single controller, so a second start within one test behaves like a relaunch over the same
 * stored data.
 */
#pragma once

// A shortcut controller over in-memory ports, virtual time and a host that records what the
// controller asks of the coordinator.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/shortcuts/shortcut_binding_store.h"
#include "core/src/shortcuts/shortcut_controller.h"
#include "tests/core/shortcuts/shortcut_test_values.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_native_shortcut_table_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane::shortcut_test {

using test::runTask;

class RecordingHost final : public ShortcutControllerHost {
 public:
  struct Toast {
    ShortcutToast toast;
    Millis duration;
    // Lets a test compare a whole list of toasts at once, so kind, flags, order and duration are
    // checked together.
    bool operator==(const Toast&) const = default;
  };

  void presentShortcutToast(const ShortcutToast& toast, Millis duration) override {
    toasts.append({toast, duration});
  }
  void dispatchShortcutIntent(ShortcutIntent intent) override { dispatched.append(intent); }
  bool isShuttingDown() const override { return shuttingDown; }

  QList<Toast> toasts;
  QList<ShortcutIntent> dispatched;
  bool shuttingDown = false;
};

class ShortcutControllerTest : public ::testing::Test {
 protected:
  // Builds the controller; `native` selects the native-owned mode.
  ShortcutController& make(bool native = false) {
    // The new controller is built before the old one is destroyed. References returned by an
    // earlier make or start dangle after this assignment.
    controller_ = std::make_unique<ShortcutController>(ShortcutControllerSetup{
        settings, platform, scheduler, clock, hotkeys, native ? &nativeTable : nullptr,
        appData.path(), environment, modifierHeldAtLaunch, host});
    // The counter is not reset between controllers, so tests save its value first and compare
    // against that.
    QObject::connect(controller_.get(), &ShortcutController::changed, [this] { ++changes; });
    return *controller_;
  }
  // Builds, loads and applies, as the coordinator's start does.
  ShortcutController& start(bool native = false) {
    auto& controller = make(native);
    runTask(controller.load());
    runTask(controller.apply());
    return controller;
  }
  ShortcutController& controller() { return *controller_; }

  void storeTable(const BindingTable& table) {
    settings.setString("lumeth.shortcuts.bindings.v2", ShortcutBindingStore::encode(table));
  }
  // Gives nullopt when nothing was saved under the key, which lets a test prove that no table was
  // written.
  std::optional<BindingTable> storedTable() const {
    const auto raw = settings.getString("lumeth.shortcuts.bindings.v2");
    if (!raw)
      return std::nullopt;
    return ShortcutBindingStore::decode(*raw, {}, platform).table;
  }
  void createKillSwitchFile() {
    QFile marker(QDir(appData.path()).filePath("disable-hotkeys"));
    // An empty file is enough. A failed ASSERT leaves only this helper, and the calling test runs
    // on.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  }

  void advance(Millis by) { scheduler.advance(by); }

  MemorySettingsStore settings;
  HostPlatform platform = HostPlatform::linux;
  test::FakeScheduler scheduler;
  // Built from the scheduler, so it must stay declared after it; advancing the scheduler is how
  // tests move time.
  test::FakeClock clock{scheduler};
  test::FakeHotkeyPort hotkeys;
  test::FakeNativeShortcutTablePort nativeTable;
  QTemporaryDir appData;
  QProcessEnvironment environment;
  bool modifierHeldAtLaunch = false;
  RecordingHost host;
  int changes = 0;

 private:
  // Declared last and therefore destroyed first, while the ports, settings and host handed to it
  // still exist.
  std::unique_ptr<ShortcutController> controller_;
};

inline HotkeyIntentStatus statusOf(ShortcutIntent intent, HotkeyRegistrationStatus status,
                                   std::optional<QString> detail = std::nullopt,
                                   std::optional<qint64> platformCode = std::nullopt) {
  return {intent, status, std::move(detail), platformCode};
}

}  // namespace orvane::shortcut_test

// The application's shortcut controller with its seeded table, over the hot-key adapter, the
// channel and the X11 hot-key service: the whole road from a key press to a dispatched intent.
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "bridge/src/adapters/platform_hotkeys.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/shortcuts/shortcut_controller.h"
#include "tests/platform/os/x11/x11_hotkey_fixture.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform::x11_test {
namespace {

// The application side's intents, not the native side's of the same name.
using AppIntent = orvane::ShortcutIntent;

class DispatchRecorder final : public ShortcutControllerHost {
 public:
  void presentShortcutToast(const ShortcutToast&, Millis) override {}
  void dispatchShortcutIntent(AppIntent intent) override { dispatched << intent; }
  bool isShuttingDown() const override { return false; }

  QList<AppIntent> dispatched;
};

class X11ShortcutController : public X11HotkeyFixture {};

TEST_F(X11ShortcutController, SeededShortcutsReachTheDispatch) {
  PlatformHotkeys hotkeys(*platform);
  MemorySettingsStore settings;
  SystemScheduler scheduler;
  QTemporaryDir appData;
  DispatchRecorder host;
  ShortcutController controller({settings, HostPlatform::linux, scheduler, clock, hotkeys, nullptr,
                                 appData.path(), QProcessEnvironment(), false, host});
  test::runTask(controller.load());
  test::runTask(controller.apply());
  EXPECT_EQ(controller.runtimeState(), HotkeyRuntimeState::running);
  EXPECT_EQ(test::runTask(hotkeys.health()), (HotkeyHealth{{AppIntent::voiceInput, true},
                                                           {AppIntent::meeting, true},
                                                           {AppIntent::quickCapture, true}}));
  waitForWarmUp();

  user->chord({"Alt_L", "m"});
  eventually([&] { return host.dispatched.size() == 1; });
  user->tap("Alt_R");
  eventually([&] { return host.dispatched.size() == 2; });
  user->chord({"Alt_L", "a"});
  eventually([&] { return host.dispatched.size() == 3; });
  EXPECT_EQ(host.dispatched,
            (QList<AppIntent>{AppIntent::meeting, AppIntent::voiceInput, AppIntent::quickCapture}));
  EXPECT_EQ(user->sinkText(), QString());

  test::runTask(controller.clearRegistrations());
  controller.dispose();
  test::runTask(hotkeys.dispose());
}

}  // namespace
}  // namespace orvane::platform::x11_test

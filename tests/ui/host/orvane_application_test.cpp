// The application built as the entry point builds it, over the real runtime against a scripted
// native side: the context and controller see the runtime's objects, the boot shows the window
// for the phase and the quit disposes the runtime before the process is ended.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/src/ports/settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_google_auth_browser.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_secure_store.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/ui/scripted_native_side.h"
#include "ui/app/runtime/app_context.h"
#include "ui/app/shell/app_controller.h"
#include "ui/app/shell/orvane_application.h"
#include "ui/app/shell/process_terminator.h"
#include "ui/app/shell/window_host.h"

namespace orvane::test {
namespace {

// Checks how the launch argument is recognised, then takes a whole application through first
// launch, language choice and quit. The fixture supplies fakes for time, secure storage,
// microphone, permissions and hotkeys, a loopback service for the API address, and recording hosts
// for the window and the end of the process. Its window and terminator pointers are null until
// create() has run. Each asynchronous step is completed with runTask before its results are
// checked.
TEST(ModifierHeldAtLaunch, CountsOnlyTheExactArgument) {
  struct Case {
    QStringList arguments;
    bool held;
  };
  // The argument counts at any position, even the first, where the program name usually stands. A
  // value suffix such as =1 or a single leading dash makes it a different argument.
  const QList<Case> cases{
      {{QStringLiteral("Orvane")}, false},
      {{QStringLiteral("Orvane"), QStringLiteral("--modifier-held-at-launch")}, true},
      {{QStringLiteral("--modifier-held-at-launch"), QStringLiteral("x")}, true},
      {{QStringLiteral("Orvane"), QStringLiteral("--modifier-held-at-launch=1")}, false},
      {{QStringLiteral("Orvane"), QStringLiteral("-modifier-held-at-launch")}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(modifierHeldAtLaunchFromArgs(c.arguments), c.held)
        << c.arguments.join(u' ').toStdString();
}

class OrvaneApplicationTest : public ::testing::Test {
 protected:
  OrvaneApplicationTest() {
    // The scripted executable path lies in the temporary folder that create() also passes as
    // executableDir, so the two agree.
    native.scriptHost(QStringLiteral("linux"), folder.path() + QStringLiteral("/Orvane"));
    environment.insert(QStringLiteral("LUMETH_API_BASE_URL"), service.baseUrl().toString());
  }

  std::unique_ptr<OrvaneApplication> create() {
    RuntimeSetup setup{native.applicationMessenger()};
    // The setup borrows the fixture's scheduler by address, and the clock is built on the same
    // one, so timers and clock readings share one time.
    setup.scheduler = &scheduler;
    setup.clock = std::make_unique<FakeClock>(scheduler);
    setup.environment = environment;
    setup.executableDir = folder.path();
    // The ports are given as factories that ignore their arguments and return a new fake on each
    // call.
    setup.ports.secureStore = [](engine::BinaryMessenger&, const QString&) {
      return std::make_unique<FakeSecureStore>();
    };
    setup.ports.microphone = [](engine::BinaryMessenger&, Clock&, SystemAudioRecorder*,
                                std::function<bool()>,
                                const QString&) { return std::make_unique<FakeAudioCapture>(); };
    setup.ports.permissions = [](OrvanePlatform&) { return std::make_unique<FakePermissions>(); };
    setup.ports.hotkeys = [](OrvanePlatform&) { return std::make_unique<FakeHotkeyPort>(); };
    ApplicationHosts hosts;
    auto window = std::make_unique<RecordingWindowHost>();
    // The raw pointer is taken before ownership moves into the hosts, because the local is empty
    // afterwards. The local hides the member of the same name, hence this->.
    this->window = window.get();
    hosts.window = std::move(window);
    auto terminator = std::make_unique<RecordingProcessTerminator>();
    this->terminator = terminator.get();
    hosts.processTerminator = std::move(terminator);
    hosts.browsers = [] { return std::make_unique<FakeGoogleAuthBrowser>(); };
    return runTask(OrvaneApplication::create(std::move(setup), false, std::move(hosts)));
  }

  QTemporaryDir folder;
  ScriptedNativeSide native;
  LoopbackService service;
  FakeScheduler scheduler;
  QProcessEnvironment environment;
  // Not owned: the object belongs to the hosts handed to the application, so read it only while
  // the application from create() is alive.
  RecordingWindowHost* window = nullptr;
  RecordingProcessTerminator* terminator = nullptr;
};

TEST_F(OrvaneApplicationTest, FirstLaunchShowsTheLanguageChooserAndQuitsInOrder) {
  auto app = create();
  // Addresses are compared, not values, so the context must expose the runtime's own settings
  // object and not a copy.
  EXPECT_EQ(&app->context().settings(), &app->runtime().settings());
  EXPECT_EQ(&app->context().processTerminator(), terminator);
  EXPECT_EQ(app->controller().phase(), AppPhase::chooseLanguage);

  runTask(app->boot());
  // With no language chosen yet, boot gives the window the small chooser size and leaves the phase
  // alone.
  EXPECT_EQ(window->size, QSize(560, 360));
  EXPECT_EQ(app->controller().phase(), AppPhase::chooseLanguage);

  runTask(app->controller().chooseLanguage(LumethUILanguage::en));
  EXPECT_EQ(app->controller().phase(), AppPhase::running);
  // Reads the choice back from the runtime's settings, so it must have been stored there and not
  // just applied to the controller.
  EXPECT_EQ(UILanguagePreference::selectedIn(app->runtime().settings()), LumethUILanguage::en);
  EXPECT_EQ(window->size, QSize(1280, 880));

  runTask(app->controller().quit());
  EXPECT_TRUE(app->runtime().isDisposed());
  // The recording terminator only counts the call, so the test process lives on to check it.
  EXPECT_EQ(terminator->calls, 1);
}

}  // namespace
}  // namespace orvane::test

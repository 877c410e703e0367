// The application built as the entry point builds it, over the real runtime against a scripted
// native side: the context and controller see the runtime's objects, the boot shows the window
// for the phase and the quit disposes the runtime before the process is ended.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "bridge/src/channel/platform_gates.h"
#include "core/src/ports/settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "tests/support/event_loop.h"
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
#include "tests/support/wait_until.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/orvane_application.h"
#include "ui/shell/orvane_root.h"
#include "ui/shell/platform_app_menu_host.h"
#include "ui/shell/status_item_tray_host.h"
#include "ui/shell/tray_manager_host.h"
#include "ui/shell/window_host.h"

namespace orvane::test {
namespace {

TEST(ModifierHeldAtLaunch, CountsOnlyTheExactArgument) {
  struct Case {
    QStringList arguments;
    bool held;
  };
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
    native.scriptHost(QStringLiteral("linux"), folder.path() + QStringLiteral("/Orvane"));
    environment.insert(QStringLiteral("LUMETH_API_BASE_URL"), service.baseUrl().toString());
  }

  std::unique_ptr<OrvaneApplication> create(
      const std::function<void(ApplicationHosts&)>& chooseHosts = {}) {
    RuntimeSetup setup{native.applicationMessenger()};
    setup.scheduler = &scheduler;
    setup.clock = std::make_unique<FakeClock>(scheduler);
    setup.environment = environment;
    setup.executableDir = folder.path();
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
    this->window = window.get();
    hosts.window = std::move(window);
    auto terminator = std::make_unique<RecordingProcessTerminator>();
    this->terminator = terminator.get();
    hosts.processTerminator = std::move(terminator);
    if (!loopbackBrowsers)
      hosts.browsers = [] { return std::make_unique<FakeGoogleAuthBrowser>(); };
    if (chooseHosts)
      chooseHosts(hosts);
    return runTask(OrvaneApplication::create(std::move(setup), false, std::move(hosts)));
  }

  QTemporaryDir folder;
  ScriptedNativeSide native;
  LoopbackService service;
  FakeScheduler scheduler;
  QProcessEnvironment environment;
  RecordingWindowHost* window = nullptr;
  RecordingProcessTerminator* terminator = nullptr;
  // Leaves the Google browsers to the application (its loopback receiver).
  bool loopbackBrowsers = false;
};

TEST_F(OrvaneApplicationTest, FirstLaunchShowsTheLanguageChooserAndQuitsInOrder) {
  auto app = create();
  EXPECT_EQ(&app->context().settings(), &app->runtime().settings());
  EXPECT_EQ(&app->context().processTerminator(), terminator);
  EXPECT_EQ(app->controller().phase(), AppPhase::chooseLanguage);

  runTask(app->boot());
  EXPECT_EQ(window->size, QSize(560, 360));
  EXPECT_EQ(app->controller().phase(), AppPhase::chooseLanguage);

  runTask(app->controller().chooseLanguage(LumethUILanguage::en));
  EXPECT_EQ(app->controller().phase(), AppPhase::running);
  EXPECT_EQ(UILanguagePreference::selectedIn(app->runtime().settings()), LumethUILanguage::en);
  EXPECT_EQ(window->size, QSize(1280, 880));

  runTask(app->controller().quit());
  EXPECT_TRUE(app->runtime().isDisposed());
  EXPECT_EQ(terminator->calls, 1);
}

// The hosts the entry point picks: with the application-shell methods declared, the menu-bar
// item and the application menu go through the channel's shell adapter, pushed by the real root
// with the full status-item menu, and a chosen entry runs its action; without them the tray
// icon host is used and nothing of the shell is called.
struct ShellRow {
  const char* name;
  bool declared;
};

class NativeShellHostsTest : public OrvaneApplicationTest,
                             public ::testing::WithParamInterface<ShellRow> {};

TEST_P(NativeShellHostsTest, TheEntryPointsHostsFollowTheDeclaredShell) {
  if (GetParam().declared) {
    native.declare(platform_gates::appShellMethods());
    for (const char* method :
         {"statusItemApply", "statusItemDestroy", "appMenuApply", "setNativeUiLanguage"})
      native.answer(QString::fromLatin1(method), engine::EncodableValue());
    native.answer(QStringLiteral("windowChromeState"),
                  engine::EncodableMap{{QStringLiteral("hasRestoredMainFrame"), false}});
  }
  engine::BinaryMessenger* messenger = &native.applicationMessenger();
  auto app = create([messenger](ApplicationHosts& hosts) {
    hosts.tray = [messenger](OrvaneRuntime& runtime) { return makeTrayHost(*messenger, runtime); };
    hosts.appMenu = [](OrvaneRuntime& runtime) { return makeAppMenuHost(runtime); };
  });
  EXPECT_EQ(app->runtime().hasAppShell(), GetParam().declared);
  EXPECT_EQ(app->context().hasNativeAppShell(), GetParam().declared);
  EXPECT_EQ(dynamic_cast<StatusItemTrayHost*>(&app->context().trayHost()) != nullptr,
            GetParam().declared);
  EXPECT_EQ(dynamic_cast<TrayManagerHost*>(&app->context().trayHost()) != nullptr,
            !GetParam().declared);
  EXPECT_EQ(dynamic_cast<PlatformAppMenuHost*>(&app->appMenuHost()) != nullptr,
            GetParam().declared);

  int boots = 0;
  OrvaneRoot root(app->context(), app->controller(), app->appMenuHost(), RootPages{},
                  [&boots] { ++boots; });
  runTask(waitUntil([&] { return boots == 1; }));
  if (!GetParam().declared) {
    // The first frame's pushes are done once the boot ran; none reached the shell's methods.
    for (const char* method : {"statusItemApply", "appMenuApply", "setNativeUiLanguage"})
      EXPECT_TRUE(native.argumentsOf(QString::fromLatin1(method)).isEmpty()) << method;
    runTask(app->controller().quit());
    return;
  }

  // The glyph goes first, the menu with a later apply.
  const auto lastItem = [&] {
    const QList<engine::EncodableValue> applies =
        native.argumentsOf(QStringLiteral("statusItemApply"));
    return applies.isEmpty() ? engine::EncodableMap() : applies.back().toMap();
  };
  runTask(waitUntil([&] {
    const engine::EncodableValue menu = lastItem().value(QStringLiteral("menu"));
    const auto* entries = menu.getIf<engine::EncodableList>();
    return entries != nullptr && !entries->empty() &&
           !native.argumentsOf(QStringLiteral("setNativeUiLanguage")).isEmpty();
  }));
  const engine::EncodableMap item = lastItem();
  EXPECT_FALSE(item.value(QStringLiteral("symbolName")).toString().isEmpty());
  QStringList ids;
  const engine::EncodableValue menu = item.value(QStringLiteral("menu"));
  for (const engine::EncodableValue& entry : menu.toList()) {
    // Separators carry no id.
    const engine::EncodableValue id = entry.toMap().value(QStringLiteral("id"));
    if (const auto* text = id.getIf<QString>())
      ids << *text;
  }
  // The full menu of the native status item opens with the status line.
  ASSERT_FALSE(ids.isEmpty());
  EXPECT_EQ(ids.front(), QStringLiteral("status"));
  EXPECT_TRUE(ids.contains(QStringLiteral("showWindow"))) << ids.join(u',').toStdString();

  const engine::EncodableMap titles = native.argumentsOf(QStringLiteral("appMenuApply"))
                                          .back()
                                          .toMap()
                                          .value(QStringLiteral("items"))
                                          .toMap();
  EXPECT_EQ(titles.size(), 18);
  EXPECT_FALSE(titles.value(QStringLiteral("quit")).toString().isEmpty());
  // No language chosen yet.
  EXPECT_EQ(native.argumentsOf(QStringLiteral("setNativeUiLanguage"))
                .back()
                .toMap()
                .value(QStringLiteral("language")),
            engine::EncodableValue(QStringLiteral("system")));

  // A chosen entry comes back as a command and runs its action.
  window->calls.clear();
  ASSERT_TRUE(native.sendEvent(
      engine::EncodableMap{{QStringLiteral("type"), QStringLiteral("statusItemCommand")},
                           {QStringLiteral("id"), QStringLiteral("showWindow")}}));
  runTask(waitUntil([&] { return window->calls.contains(QStringLiteral("show")); }));

  // The quit removes the item although the runtime's disposal released the adapter before.
  runTask(app->controller().quit());
  EXPECT_EQ(native.argumentsOf(QStringLiteral("statusItemDestroy")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shell, NativeShellHostsTest,
                         ::testing::Values(ShellRow{"declared", true},
                                           ShellRow{"undeclared", false}),
                         [](const auto& info) { return std::string(info.param.name); });

QCoro::Task<void> signInWithGoogle(AccountSession& account, bool* ended) {
  try {
    auto signingIn = account.authenticateGoogle();
    co_await signingIn;
  } catch (const std::exception&) {
    // The exchange after the callback is not what this test looks at.
  }
  *ended = true;
}

// The service is not asked anything before the window is up: the sign-in methods are asked
// once the start has shown it (after its first frame, when there is a view to paint).
TEST_F(OrvaneApplicationTest, TheSignInMethodsAreAskedOnlyOnceTheWindowIsUp) {
  const QString providers = QStringLiteral("/api/client/v1/auth/providers");
  const auto asked = [&] {
    return std::count_if(service.requests().begin(), service.requests().end(),
                         [&](const RecordedRequest& r) { return r.path == providers; });
  };
  auto app = create();
  EXPECT_TRUE(app->context().account().providers().isLoading());
  orvane::testing::runEventsUntil([] { return false; }, 100);
  EXPECT_EQ(asked(), 0);
  runTask(app->boot());
  runTask(waitUntil([&] { return asked() == 1; }));
  runTask(app->controller().quit());
}

TEST_F(OrvaneApplicationTest, GoogleSignInRunsOverTheLoopbackReceiverAndBringsTheWindowBack) {
  loopbackBrowsers = true;
  service.respondJson("POST", QStringLiteral("/api/client/v1/auth/google/transactions"), 200,
                      QByteArray(R"({"transaction_id": "tx-1", "authorization_url": ")") +
                          service.url(QStringLiteral("/login/google/start")).toEncoded() +
                          "?state=abc\"}");
  native.answer(QStringLiteral("openUrl"), engine::EncodableValue());
  auto app = create();
  bool ended = false;
  auto running = signInWithGoogle(app->context().accountSession(), &ended);
  runTask(waitUntil([&] { return native.methodsCalled().contains(QStringLiteral("openUrl")); }));

  // The runtime's openUrl was given the authorization address.
  const QList<engine::EncodableValue> openCalls = native.argumentsOf(QStringLiteral("openUrl"));
  const engine::EncodableValue* opened = openCalls.last().toMap().find(QStringLiteral("url"));
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->toString().contains(QStringLiteral("/login/google/start?state=abc")));
  // The browser comes back to the receiver's return address.
  QUrl returnAddress;
  for (const RecordedRequest& request : service.requests())
    if (request.path == QStringLiteral("/api/client/v1/auth/google/transactions"))
      returnAddress = QUrl(QString::fromStdString(
          nlohmann::json::parse(request.body.toStdString())["return_uri"].get<std::string>()));
  ASSERT_EQ(returnAddress.host(), QStringLiteral("127.0.0.1"));
  QTcpSocket browser;
  browser.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(returnAddress.port()));
  browser.write(
      "GET " + returnAddress.path(QUrl::FullyEncoded).toLatin1() +
      "?transaction_id=tx-1&ticket=T0123456789abcdefghijklmnopqrstuvwxyzABCD-_ HTTP/1.1\r\n"
      "Host: 127.0.0.1:" +
      QByteArray::number(returnAddress.port()) + "\r\n\r\n");
  runTask(waitUntil([&] { return ended; }));
  EXPECT_TRUE(window->calls.contains(QStringLiteral("show")));
  EXPECT_TRUE(window->calls.contains(QStringLiteral("focus")));
  runTask(app->controller().quit());
}

}  // namespace
}  // namespace orvane::test

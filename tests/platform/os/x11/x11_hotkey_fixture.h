#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>

#include "bridge/src/channel/orvane_platform.h"
#include "core/src/util/clock.h"
#include "engine/src/engine.h"
#include "platform/src/hotkeys/shortcut_monitor.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/plugin/platform_registration.h"
#include "platform/src/plugin/x11_hotkey_service.h"
#include "tests/platform/os/x11/x11_session.h"
#include "tests/support/await_task.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/private_x_server.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane::platform::x11_test {

// The Alt modifier bit of the server's default modifier mapping.
inline constexpr unsigned kAltMask = 1u << 3;

// The real plug-in with the X11 hot-key service over a private X server with a window
// manager, the application's facade on the other end of one engine, and a user at the
// keyboard. Every native event is recorded.
class X11HotkeyFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new orvane::testing::PrivateXServer({.windowManager = true});
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(server_->running(), server_->failure().toStdString());
    user = std::make_unique<X11Session>(server_->display());
    ORVANE_REQUIRE_SERVICE(user->ready(), "a focused window on the private X server");
    PlatformBackends backends = memoryPlatformBackends();
    backends.hotkeys = [this](NativePreferences& preferences) {
      return makeX11HotkeyService(preferences, OrvaneHostKind::shipping, injected,
                                  server_->display());
    };
    registerOrvanePlatform(engine, std::move(backends));
    platform = std::make_unique<OrvanePlatform>(engine.applicationMessenger());
    QObject::connect(&platform->events(), &PlatformEventStream::eventReceived,
                     [this](const PlatformEvent& event) { events.push_back(event); });
  }

  engine::EncodableMap call(const QString& method, engine::EncodableMap arguments = {}) {
    return orvane::testing::awaitTask(platform->invokeMap(method, std::move(arguments)));
  }

  // Waits on the condition; the wait's own guard turns a hang into a failure.
  void eventually(std::function<bool()> condition, int line = __builtin_LINE()) {
    SCOPED_TRACE(::testing::Message() << "waiting at line " << line);
    test::runTask(test::waitUntil([&] {
      user->sync();
      return condition();
    }));
  }

  // A fresh keyboard watch fires nothing during its warm-up, which ends on a coarse timer of the
  // same event loop: waiting its exact length let the first chord race the timer (seen: the
  // first chord on a fresh server fired nothing). Twice its length, with the loop turning all
  // along, leaves the timer behind.
  void waitForWarmUp() {
    QElapsedTimer since;
    since.start();
    eventually([&] { return since.hasExpired(2 * ShortcutMonitor::kWarmUp.count()); });
  }

  template <typename Event>
  QList<Event> eventsOf() const {
    QList<Event> found;
    for (const PlatformEvent& event : events) {
      if (const auto* typed = std::get_if<Event>(&event))
        found << *typed;
    }
    return found;
  }

  QStringList triggers() const {
    QStringList intents;
    for (const HotkeyTriggeredEvent& event : eventsOf<HotkeyTriggeredEvent>())
      intents << toWireName(event.trigger.intent);
    return intents;
  }

  // Presses a marker chord bound to quick capture and waits for its trigger: every key sent
  // before it has been seen by the keyboard watch.
  void settleWithMarker() {
    const qsizetype before = triggers().count(QStringLiteral("quickCapture"));
    user->chord({"Alt_L", "a"});
    eventually([&] { return triggers().count(QStringLiteral("quickCapture")) > before; });
  }

  static engine::EncodableMap binding(const char* intent, const char* key,
                                      std::initializer_list<const char*> modifiers) {
    engine::EncodableList names;
    for (const char* name : modifiers)
      names.emplace_back(name);
    return {{"intent", intent}, {"key", key}, {"modifiers", std::move(names)}};
  }

  static engine::EncodableMap seededTable() {
    return {{"bindings", engine::EncodableList{binding("voiceInput", "AltRight", {}),
                                               binding("meeting", "KeyM", {"alt"}),
                                               binding("quickCapture", "KeyA", {"alt"})}}};
  }

  static inline orvane::testing::PrivateXServer* server_ = nullptr;
  SystemClock clock;
  std::shared_ptr<InjectedKeyRegistry> injected = std::make_shared<InjectedKeyRegistry>(clock);
  std::unique_ptr<X11Session> user;
  std::vector<PlatformEvent> events;
  engine::Engine engine;
  std::unique_ptr<OrvanePlatform> platform;
};

}  // namespace orvane::platform::x11_test

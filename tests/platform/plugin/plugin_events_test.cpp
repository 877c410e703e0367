/*
 * Sends the plug-in's outgoing events through an engine in the test process and checks what the
 * application end receives: the exact map, the order, the thread, and what gets dropped. Most
 * tests build a PlatformHarness, attach an EventRecorder to its messenger and call listen() before
 * they cause an event, because an event sent earlier is not delivered. Delivery needs the event
 * loop, so a test waits with runEventsUntil before it asserts, and may drain once more to catch
 * surplus events. The display test goes another way and subscribes to typed events on the
 * application's facade.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <functional>
#include <thread>

#include "engine/src/event_channel.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::drainEvents;
using orvane::testing::runEventsUntil;
using testing::HostSetup;
using testing::MemoryServices;
using testing::PlatformHarness;

// The raw events the application side receives, with the thread each arrived on.
class EventRecorder {
 public:
  // Connects but does not start listening; that is left to listen(), so a test can cause events
  // beforehand. The harness must outlive the recorder, which is why tests declare it first.
  explicit EventRecorder(PlatformHarness& harness)
      : channel_(harness.engine().applicationMessenger(), OrvanePlatform::kEventChannelName) {
    QObject::connect(&channel_, &engine::EventChannel::eventReceived, &channel_,
                     [this](const EncodableValue& event) {
                       events << event;
                       // Once false this stays false, so a single event on another thread is
                       // enough to fail a test, whatever arrives later.
                       onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
                     });
  }
  // Draining lets the listen request reach the plug-in's end before the test goes on. An event
  // caused sooner could find no listener and be lost.
  void listen() {
    channel_.listen();
    drainEvents();
  }

  QList<EncodableValue> events;
  // Also true when nothing has arrived, so it means something only after the number of events was
  // checked.
  bool onMainThread = true;

 private:
  // Declared last and so destroyed first: the connected lambda writes to the two members above and
  // must not run once they are gone.
  engine::EventChannel channel_;
};

// One event type: how to provoke it and the complete map it must arrive as. The name becomes part
// of the test's name, so it has to be unique and made of letters, digits and underscores.
struct EventRow {
  const char* name;
  std::function<void(PlatformHarness&)> cause;
  EncodableMap expected;
};

// Test names show the row, not its bytes.
void PrintTo(const EventRow& row, std::ostream* out) {
  *out << row.name;
}

class ServiceEvents : public ::testing::TestWithParam<EventRow> {};

TEST_P(ServiceEvents, ReachTheApplicationWithTheirTypeAndPayload) {
  PlatformHarness harness;
  EventRecorder recorder(harness);
  recorder.listen();
  GetParam().cause(harness);
  // Waits for the first event, then drains so that a second one would show up too. The comparison
  // with a one-element list fails on a duplicate as well as on a missing or extra key.
  ASSERT_TRUE(runEventsUntil([&] { return !recorder.events.isEmpty(); }));
  drainEvents();
  EXPECT_EQ(recorder.events, QList<EncodableValue>{GetParam().expected});
}

// Shorthands that reach the in-memory services.
MemoryServices& made(PlatformHarness& harness) {
  return harness.services;
}

// Foreground, overlay and legacy hotkey services exist as soon as the harness is built, so their
// rows can act at once. Settings, updater and app shell are made on first use, so their rows make
// a channel call first.
INSTANTIATE_TEST_SUITE_P(
    Types, ServiceEvents,
    ::testing::Values(
        EventRow{"foreground_application",
                 [](PlatformHarness& h) {
                   made(h).foreground->activate(ForegroundApplication{
                       "Terminal", QStringLiteral("org.gnome.Terminal"), std::nullopt});
                 },
                 {{"app", EncodableMap{{"name", "Terminal"},
                                       {"isConsole", false},
                                       {"appId", "org.gnome.Terminal"}}},
                  {"type", "foregroundChanged"}}},
        EventRow{"foreground_none",
                 [](PlatformHarness& h) { made(h).foreground->activate(std::nullopt); },
                 {{"app", EncodableValue()}, {"type", "foregroundChanged"}}},
        EventRow{"overlay_moved",
                 [](PlatformHarness& h) { emit made(h).overlay->moved(12.5, 40); },
                 {{"x", 12.5}, {"y", 40.0}, {"type", "overlayMoved"}}},
        EventRow{"overlay_finish",
                 [](PlatformHarness& h) { emit made(h).overlay->finishRequested(); },
                 {{"type", "overlayFinish"}}},
        EventRow{"overlay_toggle_pause",
                 [](PlatformHarness& h) { emit made(h).overlay->togglePauseRequested(); },
                 {{"type", "overlayTogglePause"}}},
        EventRow{"overlay_dismiss",
                 [](PlatformHarness& h) { emit made(h).overlay->dismissRequested(); },
                 {{"type", "overlayDismiss"}}},
        EventRow{"overlay_answer_action_without_url",
                 [](PlatformHarness& h) {
                   // A missing URL travels as an explicit null under its key; the key itself is
                   // not left out.
                   emit made(h).overlay->answerAction("a1", "copy", std::nullopt);
                 },
                 {{"id", "a1"},
                  {"action", "copy"},
                  {"url", EncodableValue()},
                  {"type", "overlayAnswerAction"}}},
        EventRow{"overlay_answer_action_with_url",
                 [](PlatformHarness& h) {
                   emit made(h).overlay->answerAction("a1", "source", QStringLiteral("https://x"));
                 },
                 {{"id", "a1"},
                  {"action", "source"},
                  {"url", "https://x"},
                  {"type", "overlayAnswerAction"}}},
        EventRow{"legacy_trigger",
                 [](PlatformHarness& h) { emit made(h).hotkeys->triggered("meeting", 123456); },
                 {{"intent", "meeting"}, {"timestamp", 123456}, {"type", "hotkeyTriggered"}}},
        EventRow{"legacy_capture_keeps_its_map_and_overwrites_a_type",
                 [](PlatformHarness& h) {
                   // The service's map already has a type, and the event's own name replaces it:
                   // type goes in as keyDown and comes out as hotkeyCapture. The capture's kind
                   // survives only because it is also sent under another key.
                   emit made(h).hotkeys->captureEvent(
                       {{"type", "keyDown"}, {"kind", "keyDown"}, {"key", "KeyK"}});
                 },
                 {{"type", "hotkeyCapture"}, {"kind", "keyDown"}, {"key", "KeyK"}}},
        EventRow{"legacy_health_has_two_intents",
                 [](PlatformHarness& h) {
                   // Only one of the two intents is bound, so the expected health has one true and
                   // one false. This table reports no quickCapture, unlike the native one.
                   made(h).hotkeys->bound.insert("meeting");
                   made(h).hotkeys->emitHealthIfChanged();
                 },
                 {{"voiceInput", false}, {"meeting", true}, {"type", "hotkeyHealth"}}},
        EventRow{"settings_changed",
                 [](PlatformHarness& h) {
                   // Without this call the settings pointer is still null when the next line
                   // dereferences it. The answer itself is not looked at.
                   h.ask("settingsSnapshot", EncodableMap{{"keys", EncodableList{"a", "b"}}});
                   emit made(h).settings->externalChange({"a", "b"});
                 },
                 {{"keys", EncodableList{"a", "b"}}, {"type", "settingsChanged"}}},
        EventRow{"updater_state",
                 [](PlatformHarness& h) {
                   h.ask("updaterState");
                   emit made(h).updater->stateChanged({{"isConfigured", true}});
                 },
                 {{"isConfigured", true}, {"type", "updaterState"}}},
        EventRow{"status_item_clicked",
                 [](PlatformHarness& h) {
                   // Reading the window state is enough to bring the app shell into being, here
                   // and in the two rows after this one.
                   h.ask("windowChromeState");
                   emit made(h).appShell->statusItemClicked("right");
                 },
                 {{"button", "right"}, {"type", "statusItemClicked"}}},
        EventRow{"status_item_command",
                 [](PlatformHarness& h) {
                   h.ask("windowChromeState");
                   emit made(h).appShell->statusItemCommand("openHistory");
                 },
                 {{"id", "openHistory"}, {"type", "statusItemCommand"}}},
        EventRow{"app_menu_command",
                 [](PlatformHarness& h) {
                   h.ask("windowChromeState");
                   emit made(h).appShell->appMenuCommand("checkForUpdates");
                 },
                 {{"command", "checkForUpdates"}, {"type", "appMenuCommand"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two signals are emitted but four events are expected. The first two come from the ask call that
// creates the native table, which is why they precede the trigger.
TEST(PluginEventsTest, NativeTableEventsCarryTheirShapes) {
  PlatformHarness harness;
  EventRecorder recorder(harness);
  recorder.listen();
  // Creating the native table empties the legacy table first, whose health then goes out once.
  EXPECT_EQ(harness.ask("hotkeyEndCapture").value, EncodableValue(EncodableMap{}));
  // Valid only after the call above, since the pointer is null until the table is made.
  MemoryNativeShortcutService& table = *harness.services.nativeShortcuts;
  emit table.triggered("quickCapture", 7);
  emit table.healthChanged(table.health());
  // Events are checked by index from here on, so the count is asserted first.
  ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == 4; }));
  EXPECT_EQ(recorder.events[0],
            EncodableValue(
                EncodableMap{{"voiceInput", false}, {"meeting", false}, {"type", "hotkeyHealth"}}));
  EXPECT_EQ(recorder.events[1], EncodableValue(EncodableMap{{"state", table.state()},
                                                            {"type", "hotkeyBindingsChanged"}}));
  EXPECT_EQ(recorder.events[2],
            EncodableValue(EncodableMap{
                {"intent", "quickCapture"}, {"timestamp", 7}, {"type", "hotkeyTriggered"}}));
  // The native table's health names three intents, while the legacy health in the first event
  // names two.
  EXPECT_EQ(recorder.events[3], EncodableValue(EncodableMap{{"voiceInput", false},
                                                            {"meeting", false},
                                                            {"quickCapture", false},
                                                            {"type", "hotkeyHealth"}}));
}

TEST(PluginEventsTest, EventsFromAWorkerThreadArriveOnTheMainThreadInOrder) {
  PlatformHarness harness;
  EventRecorder recorder(harness);
  recorder.listen();
  constexpr int kCount = 200;
  OrvaneEventSink& sink = harness.plugin().events();
  std::thread worker([&sink] {
    for (int i = 0; i < kCount; ++i)
      sink.send("overlayMoved", {{"x", double(i)}, {"y", 0.0}});
  });
  // The main thread runs no events until the worker has ended, so all 200 sends are made before
  // the first delivery on the main thread can happen.
  worker.join();
  ASSERT_TRUE(runEventsUntil([&] { return recorder.events.size() == kCount; }));
  EXPECT_TRUE(recorder.onMainThread);
  // Each x holds the number of its send, so this finds loss and reordering alike: the event at
  // index 17 must carry 17.0.
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(recorder.events[i].toMap().value("x"), EncodableValue(double(i)));
}

TEST(PluginEventsTest, AnEventSentBeforeTheFirstListenerIsNeverDelivered) {
  PlatformHarness harness;
  EventRecorder recorder(harness);
  // Two ways in are tried before anyone listens: straight through the sink, and by way of a
  // service's signal.
  harness.plugin().events().send("overlayFinish");
  emit harness.services.overlay->dismissRequested();
  // Lets the early sends run their course while there is still no listener. Otherwise they might
  // still be queued when listening begins.
  drainEvents();
  recorder.listen();
  // This event acts as a marker: when it has arrived and the queue is drained, an earlier one that
  // had been kept would be in the list too.
  harness.plugin().events().send("displayChanged");
  ASSERT_TRUE(runEventsUntil([&] { return !recorder.events.isEmpty(); }));
  drainEvents();
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(recorder.events, (QList<EncodableValue>{EncodableMap{{"type", "displayChanged"}}}));
}

TEST(PluginEventsTest, AnEventStillOnItsWayWhenListeningStopsIsDropped) {
  PlatformHarness harness;
  EventRecorder recorder(harness);
  recorder.listen();
  OrvaneEventSink& sink = harness.plugin().events();
  std::thread worker([&sink] { sink.send("overlayFinish"); });
  // Joining ensures that the send was made while the sink still had its listener. A send after the
  // cancel would be a different case.
  worker.join();
  // The send is queued for the main thread; the cancel runs first.
  sink.onCancel();
  drainEvents();
  EXPECT_TRUE(recorder.events.isEmpty());
  EXPECT_FALSE(sink.isListening());
}

TEST(PluginEventsTest, OneDisplayChangeReplacesTheOverlayThenSendsOneEvent) {
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Needs a GUI application with at least one screen; under a plain QCoreApplication the cast
  // gives null and the test stops here.
  ASSERT_NE(gui, nullptr);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  PlatformHarness harness;
  QList<PlatformEvent> events;
  QStringList overlayCallsAtEvent;
  harness.platform().onEvent<DisplayChangedEvent>(
      &harness.platform(), [&](const DisplayChangedEvent& event) {
        events << event;
        // Copies the overlay's calls at the moment the event arrives, which later shows whether
        // the overlay was told before the application.
        overlayCallsAtEvent = harness.services.overlay->calls;
      });
  // Gives the subscription time to reach the plug-in before the screen signals are raised.
  drainEvents();

  // One change of the set-up raises several notices in one turn of the event loop.
  emit gui->primaryScreenChanged(screen);
  emit screen->geometryChanged(screen->geometry());
  emit screen->availableGeometryChanged(screen->availableGeometry());
  ASSERT_TRUE(runEventsUntil([&] { return !events.isEmpty(); }));
  drainEvents();
  // Three notices must end in one event and one overlay call. The copy taken in the handler
  // already holds that call, so the overlay came first.
  EXPECT_EQ(events.size(), 1);
  EXPECT_EQ(harness.services.overlay->calls, QStringList{"handleDisplayChange"});
  EXPECT_EQ(overlayCallsAtEvent, QStringList{"handleDisplayChange"});

  // A notice in a later turn must count again. If the merging were never reset, the size would
  // stay at 1 and the wait would fail.
  emit screen->geometryChanged(screen->geometry());
  ASSERT_TRUE(runEventsUntil([&] { return events.size() == 2; }));
}

}  // namespace
}  // namespace orvane::platform

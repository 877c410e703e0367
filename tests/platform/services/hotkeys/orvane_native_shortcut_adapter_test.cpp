/*
 * Drives the native shortcut adapter against a fake key monitor, in-memory preferences and a gate
 * chosen by the test. Edits go in through the adapter's methods and come back as answer maps, as
 * signals the fixture collects, or as the table handed to the fake. The fake keeps its data in a
 * FakeMonitorState owned by the fixture, so a test can still inspect it after the adapter has
 * destroyed the monitor, and can play the user's keys by calling the capture callbacks itself.
 * Changes made behind the adapter's back and capture outcomes are checked only after drain() has
 * run the queued notices.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/src/hotkeys/shortcut_binding_store.h"
#include "platform/src/services/hotkeys/orvane_native_shortcut_adapter.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// A monitor the test drives: whether its tap runs, the table it watches, the capture it runs.
struct FakeMonitorState {
  // Counts constructions, so a replaced monitor can be told from one that was only restarted.
  int built = 0;
  // Set by the constructor and cleared by the destructor. An old monitor destroyed after its
  // successor was built would leave this false.
  bool alive = false;
  // Read only by start() and ensureHealthy(), so changing it has no effect on a monitor until one
  // of them runs.
  bool tapWorks = true;
  BindingTable table;
  ShortcutMonitoring::TriggerCallback onTrigger;
  // Empty outside a capture. Calling it stands for the end of the user's key press.
  ShortcutMonitoring::CaptureOutcomeCallback onOutcome;
  ShortcutMonitoring::CaptureEventCallback onEvent;
};

class FakeMonitor final : public ShortcutMonitoring {
 public:
  FakeMonitor(FakeMonitorState& state, const BindingTable& table, TriggerCallback onTrigger)
      : state_(state) {
    ++state_.built;
    state_.alive = true;
    state_.table = table;
    state_.onTrigger = std::move(onTrigger);
  }
  ~FakeMonitor() override { state_.alive = false; }
  bool isRunning() const override { return running_; }
  void apply(const BindingTable& table) override { state_.table = table; }
  void start() override { running_ = state_.tapWorks; }
  void stop() override { running_ = false; }
  // Stores the result as well as returning it. A healthy monitor can fall to stopped here, but a
  // stopped one never comes back: false && true stays false, and only start() sets it again.
  bool ensureHealthy() override { return running_ = running_ && state_.tapWorks; }
  void beginCapture(CaptureOutcomeCallback onOutcome, CaptureEventCallback onEvent) override {
    state_.onOutcome = std::move(onOutcome);
    state_.onEvent = std::move(onEvent);
  }
  void endCapture() override {
    state_.onOutcome = nullptr;
    state_.onEvent = nullptr;
  }

 private:
  // The state must outlive the monitor, since even the destructor writes to it.
  FakeMonitorState& state_;
  bool running_ = false;
};

class NativeTable : public ::testing::Test {
 protected:
  // Replaces the adapter of an earlier call. The signals are connected after construction, so
  // nothing emitted directly by the constructor is counted. Set the gate and monitor.tapWorks
  // before calling this if they should affect the first start.
  OrvaneNativeShortcutAdapter& make(bool shiftHeld = false) {
    adapter = std::make_unique<OrvaneNativeShortcutAdapter>(
        preferences, shiftHeld,
        [this](const BindingTable& table, ShortcutMonitoring::TriggerCallback onTrigger) {
          return std::make_unique<FakeMonitor>(monitor, table, std::move(onTrigger));
        },
        [this] { return gate; });
    QObject::connect(adapter.get(), &NativeShortcutService::healthChanged,
                     [this](const EncodableMap&) { ++healthEvents; });
    QObject::connect(adapter.get(), &NativeShortcutService::bindingsChanged,
                     [this](const EncodableMap& state) { states << state; });
    QObject::connect(adapter.get(), &NativeShortcutService::captureEvent,
                     [this](const EncodableMap& event) { captures << event; });
    return *adapter;
  }
  static EncodableMap map(const EncodableMap& from, const char* key) {
    return from.value(QString::fromUtf8(key)).toMap();
  }
  static QString reason(const EncodableMap& state) {
    return map(state, "health").value(QStringLiteral("reason")).toString();
  }
  // Follows bindings, then the intent, then ref. An unbound intent compares equal to an empty
  // EncodableValue.
  static EncodableValue refOf(const EncodableMap& state, const char* intent) {
    return map(map(state, "bindings"), intent).value(QStringLiteral("ref"));
  }
  // Queued notices may post further ones.
  void drain() {
    for (int pass = 0; pass < 5; ++pass)
      QCoreApplication::processEvents();
  }

  MemoryNativePreferences preferences;
  OrvaneHotkeyGate gate = OrvaneHotkeyGate::open();
  FakeMonitorState monitor;
  // Declared after the preferences, gate and monitor state it uses, so it is destroyed before
  // them.
  std::unique_ptr<OrvaneNativeShortcutAdapter> adapter;
  int healthEvents = 0;
  QList<EncodableMap> states;
  QList<EncodableMap> captures;
};

TEST_F(NativeTable, SeedsTheFnPresetsAndInstallsTheWatch) {
  OrvaneNativeShortcutAdapter& table = make();
  const EncodableMap state = table.state();
  EXPECT_EQ(reason(state), u"ok");
  // The preferences start empty, so the table comes from the presets and not from a stored
  // document.
  EXPECT_EQ(state.value(QStringLiteral("origin")), EncodableValue("seeded"));
  EXPECT_EQ(refOf(state, "voiceInput"), EncodableValue("preset:fnAlone"));
  EXPECT_EQ(refOf(state, "meeting"), EncodableValue("preset:fnShift"));
  EXPECT_EQ(refOf(state, "quickCapture"), EncodableValue("preset:fnSpace"));
  EXPECT_TRUE(monitor.alive);
  EXPECT_EQ(table.health(),
            (EncodableMap{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}}));
}

TEST_F(NativeTable, ReferencesPresetsSetAndReset) {
  struct Case {
    const char* name;
    const char* intent;
    std::optional<QString> ref;
    const char* status;
    const char* error;  // "" when applied
  };
  // The rows share one adapter and depend on their order. The third is refused because voiceInput
  // still holds fnAlone; the fourth moves voiceInput to optionSpace, after which fnAlone would be
  // free for meeting.
  const Case cases[] = {
      {"the same preset again changes nothing", "voiceInput", QStringLiteral("preset:fnAlone"),
       "applied", ""},
      {"a chord number never handed out is stale", "meeting", QStringLiteral("chord:7"), "rejected",
       "staleRef"},
      {"another intent's chord is in use", "meeting", QStringLiteral("preset:fnAlone"), "rejected",
       "alreadyInUse"},
      {"a preset for another intent may be chosen", "voiceInput",
       QStringLiteral("preset:optionSpace"), "applied", ""},
      {"no reference unbinds", "quickCapture", std::nullopt, "applied", ""},
  };
  OrvaneNativeShortcutAdapter& table = make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodableMap answer = table.setChordRef(QString::fromUtf8(c.intent), c.ref);
    EXPECT_EQ(answer.value(QStringLiteral("status")), EncodableValue(c.status));
    // An empty string in the row means the answer must carry an empty error value, not an empty
    // text.
    EXPECT_EQ(answer.value(QStringLiteral("error")),
              *c.error ? EncodableValue(c.error) : EncodableValue());
  }
  EXPECT_EQ(refOf(table.state(), "voiceInput"), EncodableValue("preset:optionSpace"));
  EXPECT_EQ(refOf(table.state(), "quickCapture"), EncodableValue());
  // Loading afresh from the preferences must give the adapter's own table, which shows that the
  // applied edits were saved and the rejected ones left no trace.
  EXPECT_TRUE(ShortcutBindingStore::load(preferences, ShortcutPolicy::macOSDefault()).table ==
              table.table());

  const EncodableList options = table.presetOptions(QStringLiteral("voiceInput"));
  ASSERT_EQ(options.size(), 2u);
  // The second option is current because the fourth row left voiceInput on optionSpace.
  EXPECT_EQ(options[1].toMap().value(QStringLiteral("isCurrent")), EncodableValue(true));
  EXPECT_EQ(table.presetOptions(QStringLiteral("quickCapture")).size(), 1u);

  // A reset stores the presets, so the origin is now "stored" although voiceInput has the same
  // reference as after seeding.
  const EncodableMap reset = table.resetBindings();
  EXPECT_EQ(map(reset, "state").value(QStringLiteral("origin")), EncodableValue("stored"));
  EXPECT_EQ(refOf(map(reset, "state"), "voiceInput"), EncodableValue("preset:fnAlone"));
  EXPECT_TRUE(states.isEmpty());  // edits answer with the state; no event
}

TEST_F(NativeTable, UnbindingEverythingRemovesTheWatch) {
  OrvaneNativeShortcutAdapter& table = make();
  for (const char* intent : {"voiceInput", "meeting", "quickCapture"})
    table.setChordRef(QString::fromUtf8(intent), std::nullopt);
  // The monitor must be destroyed, not just stopped, because only its destructor clears this flag.
  EXPECT_FALSE(monitor.alive);
  EXPECT_EQ(reason(table.state()), u"noBindings");
  EXPECT_EQ(table.state().value(QStringLiteral("inputMonitoringRequired")), EncodableValue(false));
}

TEST_F(NativeTable, CaptureOutcomes) {
  struct Case {
    const char* name;
    ShortcutCaptureOutcome outcome;
    const char* kind;   // the "hotkeyCapture" map's kind, "" for none
    const char* error;  // for a rejection
    bool stateEvent;    // "hotkeyBindingsChanged" after the outcome
  };
  // The second and third rows deliver complete chords that the adapter itself turns down; the
  // fourth delivers an error already found during the capture. The first row's chord stays bound
  // through all the later ones.
  const Case cases[] = {
      {"a new chord is committed", Chord::keyed(40, {ModifierKey::control, ModifierKey::option}),
       "committed", "", true},
      {"a chord without a modifier", Chord::keyed(0, {}), "rejected", "needsModifier", false},
      {"a reserved chord", Chord::keyed(8, {ModifierKey::command}), "rejected", "reserved", false},
      {"both shifts", ShortcutValidationError::of(ShortcutValidationErrorKind::leftRightMixed),
       "rejected", "leftRightMixed", false},
      {"cancelled", ShortcutCaptureCancelled{}, "", "", true},
  };
  OrvaneNativeShortcutAdapter& table = make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    states.clear();
    captures.clear();
    table.beginCapture(QStringLiteral("meeting"));
    // The start of a capture is announced before beginCapture() returns, so no drain is needed
    // here.
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states[0].value(QStringLiteral("capturingIntent")), EncodableValue("meeting"));
    EXPECT_EQ(reason(states[0]), u"capturing");
    // Calling an empty callback would throw, so the test stops here if no capture was started.
    ASSERT_TRUE(monitor.onOutcome);
    // Drops the "capturing" state, so that the check after the outcome sees only what the outcome
    // caused.
    states.clear();
    monitor.onOutcome(c.outcome);
    drain();
    if (*c.kind) {
      ASSERT_EQ(captures.size(), 1);
      EXPECT_EQ(captures[0].value(QStringLiteral("kind")), EncodableValue(c.kind));
      if (*c.error) {
        EXPECT_EQ(captures[0].value(QStringLiteral("error")), EncodableValue(c.error));
      }
    } else {
      EXPECT_TRUE(captures.isEmpty());
    }
    // A commit and a cancel are followed by a new state; a rejection sends only the capture event.
    EXPECT_EQ(!states.isEmpty(), c.stateEvent);
    // Each outcome ends the capture, rejections included, so the next row can begin its own.
    EXPECT_EQ(table.state().value(QStringLiteral("capturingIntent")), EncodableValue());
  }
  // Only the first row committed a chord, and it received number 1. The rejections and the cancel
  // did not disturb it.
  EXPECT_EQ(refOf(table.state(), "meeting"), EncodableValue("chord:1"));
}

TEST_F(NativeTable, ShiftHeldAtLaunchOrAClosedGateKeepTheWatchAway) {
  struct Case {
    const char* name;
    bool shiftHeld;
    bool gateOpen;
    const char* reason;
  };
  const Case cases[] = {{"shift held", true, true, "disabledThisLaunch"},
                        {"gate closed", false, false, "permissionRevoked"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gate = c.gateOpen ? OrvaneHotkeyGate::open()
                      : OrvaneHotkeyGate::blocked(QStringLiteral("input_monitoring"));
    OrvaneNativeShortcutAdapter& table = make(c.shiftHeld);
    EXPECT_FALSE(monitor.alive);
    EXPECT_EQ(reason(table.state()), QString::fromUtf8(c.reason));
    // Follows the shift key alone: a closed gate also keeps the monitor away but leaves this
    // false.
    EXPECT_EQ(table.state().value(QStringLiteral("tapDisabledThisRun")),
              EncodableValue(c.shiftHeld));
    states.clear();
    table.beginCapture(QStringLiteral("voiceInput"));  // cannot start
    ASSERT_EQ(states.size(), 1);
    // A capture that cannot start still reports one state, with no capturing intent, so the caller
    // is not left waiting.
    EXPECT_EQ(states[0].value(QStringLiteral("capturingIntent")), EncodableValue());
    // Ends this adapter before the next row, since make() builds the new one before it releases
    // the old.
    adapter.reset();
  }
}

TEST_F(NativeTable, KillSwitchAndTableWrittenFromOutside) {
  make();
  // The kill switch, written into the preferences by someone else.
  preferences.setValue(ShortcutBindingStore::tapKillSwitchKey, true);
  drain();
  EXPECT_FALSE(monitor.alive);
  // One outside write gives exactly one health event and one state.
  EXPECT_EQ(healthEvents, 1);
  ASSERT_EQ(states.size(), 1);
  EXPECT_EQ(reason(states[0]), u"killSwitch");

  preferences.remove(ShortcutBindingStore::tapKillSwitchKey);
  drain();
  EXPECT_TRUE(monitor.alive);

  // Another document under the table's key is read again; our own writes are not.
  states.clear();
  // Differs from the adapter's table only in quickCapture, so a reload shows up in that one
  // reference.
  BindingTable other = BindingTable::fnPreset();
  other.quickCapture.chord.reset();
  ShortcutBindingStore::save(other, preferences);
  drain();
  ASSERT_EQ(states.size(), 1);
  EXPECT_EQ(refOf(states[0], "quickCapture"), EncodableValue());
  states.clear();
  // Edits the same stored table through the adapter. Reading it back as a foreign change would add
  // a state to the list.
  adapter->setChordRef(QStringLiteral("quickCapture"), QStringLiteral("preset:fnSpace"));
  drain();
  EXPECT_TRUE(states.isEmpty());
}

// The first start fails and leaves the monitor stopped. Making the tap work again is not enough,
// because ensureHealthy() cannot revive a stopped monitor, so the session change has to build a
// second one.
TEST_F(NativeTable, AWakeRebuildsAWatchThatCannotBeHealed) {
  monitor.tapWorks = false;
  OrvaneNativeShortcutAdapter& table = make();
  EXPECT_EQ(reason(table.state()), u"tapDropped");
  monitor.tapWorks = true;
  table.handleSessionChange();
  EXPECT_EQ(monitor.built, 2);
  EXPECT_EQ(reason(table.state()), u"ok");
  ASSERT_EQ(states.size(), 1);
}

}  // namespace
}  // namespace orvane::platform

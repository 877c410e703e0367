/*
 * Exercises the hotkey adapter from binding requests to triggers, with fakes for the keyboard tap,
 * the grabs, the access right and time. The first part judges single requests through the static
 * resolve(). The fixture then applies whole tables and follows them through grabs, the installed
 * tap, health maps and triggered intents. Further tests cover key capture, which holds the
 * keyboard while it runs, and the rebuilding of a tap that could not be created or was lost. Work
 * that the adapter queues runs only when a test advances the scheduler.
 */
#include <gtest/gtest.h>

#include "platform/src/services/hotkeys/orvane_hotkey_adapter.h"
#include "tests/support/fake_clock.h"
#include "tests/support/platform/fake_input_monitoring_access.h"
#include "tests/support/platform/fake_keyboard_grabs.h"
#include "tests/support/platform/fake_keyboard_tap.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
namespace flags = modifier_flags;

// Key codes as the tap reports them and as Chord holds them; the key A has code 0 in the checks
// below.
constexpr std::int64_t kM = 46, kK = 40, kLeftOption = 58, kLeftControl = 59, kRightOption = 61;

// An empty list means no modifiers, while nullopt stands for modifiers that could not be read; the
// rows below expect different details for the two.
OrvaneBindingRequest request(const char* intent, const char* key,
                             std::optional<QStringList> modifiers) {
  return {QString::fromUtf8(intent), QString::fromUtf8(key), std::move(modifiers)};
}

struct ResolveRow {
  const char* name;
  OrvaneBindingRequest request;
  const char* status;
  const char* detail;  // "" for none
};

// Found by GoogleTest through the namespace of ResolveRow, so a failing row is printed by its
// name.
void PrintTo(const ResolveRow& row, std::ostream* out) {
  *out << row.name;
}

class LegacyResolution : public ::testing::TestWithParam<ResolveRow> {};

TEST_P(LegacyResolution, JudgesUnderTheLinuxRules) {
  const ResolveRow& row = GetParam();
  const OrvaneBindingResolution resolution =
      OrvaneHotkeyAdapter::resolve(row.request, OrvaneHotkeyGate::open(), {});
  EXPECT_EQ(resolution.status, QString::fromUtf8(row.status));
  // An absent detail is turned into an empty string to compare with the "" in the row.
  EXPECT_EQ(resolution.detail.value_or(QString()), QString::fromUtf8(row.detail));
  // A binding must come with a registered status and with no other, so callers can rely on either
  // one.
  EXPECT_EQ(resolution.binding.has_value(), resolution.status == u"registered");
}

const QStringList kAlt{QStringLiteral("alt")};

// Names must match exactly: keyk and ctrl are refused. Right Alt works as a key by itself but not
// with a modifier, and shift alone does not satisfy the need for one. The limit is four keys
// including the main one: meta, alt, shift and A pass, and control on top makes five.
INSTANTIATE_TEST_SUITE_P(
    Rows, LegacyResolution,
    ::testing::Values(
        ResolveRow{"control_alt_K", request("voiceInput", "KeyK", QStringList{"control", "alt"}),
                   "registered", ""},
        ResolveRow{"right_alt_tap", request("voiceInput", "AltRight", QStringList{}), "registered",
                   ""},
        ResolveRow{"right_alt_with_a_modifier", request("voiceInput", "AltRight", kAlt),
                   "unsupportedShape", "unmapped_key"},
        ResolveRow{"F24", request("meeting", "F24", QStringList{"control"}), "registered", ""},
        ResolveRow{"meta_C_is_not_reserved_here", request("meeting", "KeyC", QStringList{"meta"}),
                   "registered", ""},
        ResolveRow{"unknown_intent", request("dictate", "KeyK", kAlt), "unsupportedShape",
                   "unknown_intent"},
        ResolveRow{"key_in_the_wrong_case", request("meeting", "keyk", kAlt), "unsupportedShape",
                   "unmapped_key"},
        ResolveRow{"a_modifier_as_key", request("meeting", "ShiftLeft", kAlt), "unsupportedShape",
                   "unmapped_key"},
        ResolveRow{"unknown_modifier", request("meeting", "KeyK", QStringList{"ctrl"}),
                   "unsupportedShape", "unknown_modifier"},
        ResolveRow{"fn_is_no_wire_modifier", request("meeting", "Space", QStringList{"fn"}),
                   "unsupportedShape", "unknown_modifier"},
        ResolveRow{"unreadable_modifiers", request("meeting", "KeyK", std::nullopt),
                   "unsupportedShape", "unknown_modifier"},
        ResolveRow{"no_modifier", request("meeting", "KeyK", QStringList{}), "unsupportedShape",
                   "needs_modifier"},
        ResolveRow{"shift_alone_is_no_modifier", request("meeting", "KeyK", QStringList{"shift"}),
                   "unsupportedShape", "needs_modifier"},
        ResolveRow{"four_keys", request("meeting", "KeyA", QStringList{"meta", "alt", "shift"}),
                   "registered", ""},
        ResolveRow{"five_keys",
                   request("meeting", "KeyA", QStringList{"control", "meta", "alt", "shift"}),
                   "unsupportedShape", "too_many_keys"}));

class LegacyAdapter : public ::testing::Test {
 protected:
  // The signals are connected after construction, so the lists hold only what is emitted from then
  // on.
  OrvaneHotkeyAdapter& make() {
    adapter = std::make_unique<OrvaneHotkeyAdapter>(preferences, OrvaneHostKind::shipping, access,
                                                    taps.factory(), &grabs, scheduler, clock);
    QObject::connect(adapter.get(), &LegacyHotkeyService::triggered,
                     [this](const QString& intent, qint64) { triggers << intent; });
    QObject::connect(adapter.get(), &LegacyHotkeyService::healthChanged,
                     [this](const EncodableMap& map) { healths << map; });
    QObject::connect(adapter.get(), &LegacyHotkeyService::captureEvent,
                     [this](const EncodableMap& map) { captures << map; });
    return *adapter;
  }
  // Joins status and detail with a slash, as in conflict/duplicate_chord; an answer without a
  // detail is the bare status.
  QStringList statuses(const QList<EncodableMap>& answers) {
    QStringList out;
    for (const EncodableMap& answer : answers) {
      QString text = answer.value(QStringLiteral("status")).toString();
      if (answer.contains(QStringLiteral("detail")))
        text += QLatin1Char('/') + answer.value(QStringLiteral("detail")).toString();
      out << text;
    }
    return out;
  }
  // Lets the monitor's warm-up pass in fake time. The tests that expect a trigger call this before
  // they send keys.
  void warm() { scheduler.advance(ShortcutMonitor::kWarmUp); }

  test::FakeScheduler scheduler;
  // Built on the scheduler, so advancing it moves the clock as well; it has to be declared after
  // the scheduler.
  test::FakeClock clock{scheduler};
  MemoryNativePreferences preferences;
  FakeInputMonitoringAccess access;
  FakeKeyboardTaps taps;
  FakeKeyboardGrabs grabs;
  // Declared after the fakes it is handed, so it is destroyed while they still exist.
  std::unique_ptr<OrvaneHotkeyAdapter> adapter;
  QStringList triggers;
  QList<EncodableMap> healths;
  QList<EncodableMap> captures;
};

// One request for each of the three intents: a lone right Alt tap and two chords with a main key.
const QList<OrvaneBindingRequest> kSeeded{request("voiceInput", "AltRight", QStringList{}),
                                          request("meeting", "KeyM", QStringList{"alt"}),
                                          request("quickCapture", "KeyA", QStringList{"alt"})};

TEST_F(LegacyAdapter, AppliesGrabsKeyedChordsAndReportsAllThreeIntents) {
  OrvaneHotkeyAdapter& hotkeys = make();
  EXPECT_EQ(statuses(hotkeys.apply(kSeeded)),
            (QStringList{"registered", "registered", "registered"}));
  // The right-Alt tap is not grabbed: its presses must pass.
  EXPECT_EQ(grabs.grabbed, (QList<Chord>{Chord::keyed(kM, {ModifierKey::option}),
                                         Chord::keyed(0, {ModifierKey::option})}));
  const EncodableMap allTrue{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}};
  EXPECT_EQ(hotkeys.health(), allTrue);
  ASSERT_FALSE(healths.isEmpty());
  EXPECT_EQ(healths.last(), allTrue);

  warm();
  // The modifier goes down first as a flags change, then the key arrives with the option flag set,
  // as in a real Alt+M.
  taps.send({KeyEventType::flagsChanged, kLeftOption, flags::option});
  taps.send({KeyEventType::keyDown, kM, flags::option});
  EXPECT_EQ(triggers, QStringList{"meeting"});

  // The grabs, the tap and the health report are checked after all three calls. Health goes to
  // false for each intent and does not drop out of the map.
  hotkeys.installEmptyTable();
  hotkeys.syncMonitor();
  hotkeys.emitHealthIfChanged();
  EXPECT_TRUE(grabs.grabbed.isEmpty());
  EXPECT_FALSE(taps.isInstalled());
  EXPECT_EQ(healths.last(),
            (EncodableMap{{"voiceInput", false}, {"meeting", false}, {"quickCapture", false}}));
}

TEST_F(LegacyAdapter, CallLevelConflictsAndClosedGate) {
  struct Case {
    const char* name;
    QList<OrvaneBindingRequest> requests;
    bool granted;
    QSet<Chord> heldElsewhere;
    QStringList expected;
    bool tapInstalled;
  };
  // In a duplicate the earlier request wins. A chord held by another client costs only its own
  // intent, so the tap is still installed for the other one. Without keyboard access a well-formed
  // request is denied, but a badly shaped one still gets its shape error, and no tap is installed.
  const QList<Case> cases{
      {"the same chord twice",
       {request("voiceInput", "KeyK", QStringList{"control"}),
        request("meeting", "KeyK", QStringList{"control"})},
       true,
       {},
       {"registered", "conflict/duplicate_chord"},
       true},
      {"another client grabbed the chord first",
       {request("meeting", "KeyM", QStringList{"alt"}),
        request("quickCapture", "KeyA", QStringList{"alt"})},
       true,
       {Chord::keyed(kM, {ModifierKey::option})},
       {"conflict/os_conflict", "registered"},
       true},
      {"no keyboard observation",
       {request("meeting", "KeyM", QStringList{"alt"}),
        request("quickCapture", "KeyA", QStringList{})},
       false,
       {},
       {"permissionDenied/input_monitoring", "unsupportedShape/needs_modifier"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The access right and the foreign grabs are set before the adapter exists, so it meets them
    // from the start.
    access.setGranted(c.granted);
    grabs.heldElsewhere = c.heldElsewhere;
    OrvaneHotkeyAdapter& hotkeys = make();
    EXPECT_EQ(statuses(hotkeys.apply(c.requests)), c.expected);
    EXPECT_EQ(taps.isInstalled(), c.tapInstalled);
    // make() builds the new adapter before the assignment destroys the old one. Without this reset
    // two adapters would share the same tap and grab fakes for a moment.
    adapter.reset();
  }
}

TEST_F(LegacyAdapter, CaptureStreamsKeyEventsAndHoldsTheKeyboardUntilStopped) {
  OrvaneHotkeyAdapter& hotkeys = make();
  hotkeys.startCapture();  // with nothing bound a monitor is built only for the capture
  ASSERT_TRUE(taps.isInstalled());
  EXPECT_TRUE(grabs.keyboardGrabbed);
  taps.send({KeyEventType::flagsChanged, kLeftControl, flags::control});
  taps.send({KeyEventType::keyDown, kK, flags::control});  // a chord: the capture goes on
  // Control is still down, so the event carries both flags; the capture reports them as control
  // and alt, the names that requests use too.
  taps.send({KeyEventType::flagsChanged, kRightOption, flags::control | flags::option});
  EXPECT_TRUE(hotkeys.isCapturing());
  ASSERT_EQ(captures.size(), 3);
  // A modifier press is an event of its own kind, and it names the side of the key as well as the
  // modifier.
  EXPECT_EQ(captures[0], (EncodableMap{{"kind", "modifierChange"},
                                       {"modifiers", EncodableList{"control"}},
                                       {"isRepeat", false},
                                       {"key", "ControlLeft"}}));
  EXPECT_EQ(captures[1], (EncodableMap{{"kind", "keyDown"},
                                       {"modifiers", EncodableList{"control"}},
                                       {"isRepeat", false},
                                       {"key", "KeyK"}}));
  EXPECT_EQ(captures[2].value(QStringLiteral("modifiers")),
            engine::EncodableValue(EncodableList{"control", "alt"}));

  // stopCapture() is followed by an explicit syncMonitor(), which stands in for the queued one.
  // With nothing bound, the tap then has no reason to stay.
  hotkeys.stopCapture();
  hotkeys.syncMonitor();
  EXPECT_FALSE(grabs.keyboardGrabbed);
  EXPECT_FALSE(taps.isInstalled());
  taps.send({KeyEventType::keyDown, kK, flags::control});
  EXPECT_EQ(captures.size(), 3);  // nothing after the end
}

TEST_F(LegacyAdapter, CaptureEndsOnEscapeOrWhenTheKeyboardIsTaken) {
  OrvaneHotkeyAdapter& hotkeys = make();
  hotkeys.startCapture();
  // Escape: it ends the capture and is reported as cancelled, not as a key press.
  taps.send({KeyEventType::keyDown, 53, 0});
  EXPECT_FALSE(hotkeys.isCapturing());
  // The keyboard is given back at once, before the queued work runs, so other programs get their
  // keys again without delay.
  EXPECT_FALSE(grabs.keyboardGrabbed);
  scheduler.advance(Millis(0));  // the queued synchronisation removes the capture's tap
  EXPECT_FALSE(taps.isInstalled());
  ASSERT_EQ(captures.size(), 1);
  EXPECT_EQ(captures[0].value(QStringLiteral("kind")), engine::EncodableValue("cancelled"));

  captures.clear();
  // When the keyboard can't be grabbed, the capture is over before startCapture() returns. The tap
  // is gone without advancing the scheduler, and the caller still gets one cancelled event.
  grabs.keyboardTaken = true;
  hotkeys.startCapture();
  EXPECT_FALSE(hotkeys.isCapturing());
  EXPECT_FALSE(taps.isInstalled());
  ASSERT_EQ(captures.size(), 1);
  EXPECT_EQ(captures[0].value(QStringLiteral("kind")), engine::EncodableValue("cancelled"));
}

TEST_F(LegacyAdapter, AWakeRebuildsAWatchThatCouldNotBeInstalled) {
  auto wake = std::make_unique<SessionWake>();
  // Ownership moves into the adapter below; this pointer is for emitting the signal and is valid
  // only as long as the adapter lives.
  SessionWake* wakeSource = wake.get();
  adapter = std::make_unique<OrvaneHotkeyAdapter>(preferences, OrvaneHostKind::shipping, access,
                                                  taps.factory(), &grabs, scheduler, clock,
                                                  std::move(wake));
  QObject::connect(adapter.get(), &LegacyHotkeyService::healthChanged,
                   [this](const EncodableMap& map) { healths << map; });
  adapter->observeSessionChanges();
  // Set before apply(), so that the first attempt to create a tap fails and health is false for
  // every intent, bound or not.
  taps.setCreationFails(true);
  adapter->apply(kSeeded);
  const EncodableMap allFalse{{"voiceInput", false}, {"meeting", false}, {"quickCapture", false}};
  EXPECT_EQ(adapter->health(), allFalse);

  taps.setCreationFails(false);
  // The slot runs inside the emit: the tap and the new health are checked without advancing the
  // scheduler.
  emit wakeSource->woke();
  EXPECT_TRUE(taps.isInstalled());
  EXPECT_EQ(healths.last(),
            (EncodableMap{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}}));
}

TEST_F(LegacyAdapter, AWatchThatReportsItsLossSleepsAtRestAndIsRebuiltWhenLost) {
  // Makes the tap announce its own loss, which is why no timer has to poll it.
  taps.setReportsLoss(true);
  OrvaneHotkeyAdapter& hotkeys = make();
  hotkeys.apply(kSeeded);
  warm();
  // After the warm-up nothing may be left pending, or the process would wake up at rest for no
  // reason.
  EXPECT_EQ(scheduler.pendingCount(), 0u);  // no watchdog of the adapter or of the monitor

  // The loss is announced from within the tap, and destroying it there would pull it away under
  // its own call. The rebuild is therefore queued and runs with the 0 ms advance.
  taps.lose();
  EXPECT_EQ(taps.createdCount(), 1);  // not rebuilt from within the tap's notice
  scheduler.advance(Millis(0));
  EXPECT_EQ(taps.createdCount(), 2);
  EXPECT_EQ(healths.last(),
            (EncodableMap{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}}));
  // The new tap gets a warm-up of its own; the same Alt+M then shows that the bindings survived
  // the rebuild.
  warm();
  taps.send({KeyEventType::flagsChanged, kLeftOption, flags::option});
  taps.send({KeyEventType::keyDown, kM, flags::option});
  EXPECT_EQ(triggers, QStringList{"meeting"});
  // The rebuild must not leave a timer behind either.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::platform

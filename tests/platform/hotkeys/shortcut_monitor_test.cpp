/*
 * Checks ShortcutMonitor on virtual time in two ways. The first runs a table of scripts through
 * runMonitorScript and compares the verdicts and trigger times written in each row with those the
 * monitor gave. The second calls the monitor directly, with a fake tap that can fail, be disabled
 * or be lost, and checks installation, recovery, teardown and logging. Timers run when a test
 * moves the clock, so a delayed trigger shows up after an advance. Each row and each fixture test
 * has its own monitor, scheduler and taps, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "platform/src/hotkeys/shortcut_monitor.h"
#include "tests/platform/hotkeys/shortcut_monitor_script.h"
#include "tests/platform/hotkeys/shortcut_test_values.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/platform/fake_keyboard_tap.h"

namespace orvane::platform {
namespace {

using namespace shortcut_test;

// One row of kScripts, holding both input and expected result. With "preset", the script "0 fn+ S,
// 50 fn- S" expects "130 voiceInput": the release at 50 plus the 80 ms wait.
struct ScriptCase {
  const char* name;
  // The table the monitor is built with; an apply step can replace it later. The name "presetHold"
  // is accepted as well, through tableNamed.
  const char* table;  // a name of scriptTables()
  // The S or P after a key event or reset is the expected verdict and has to be written out,
  // because the whole text is compared. Steps such as click, disable and apply carry none.
  const char* script;
  // An empty string states that nothing may fire, up to 1000 ms after the last step.
  const char* triggers;
};

// Each script: the events with the verdict the monitor must give, and the triggers with their
// times (ms). Fn alone fires 80 ms after the release; the roll-over windows are 80 ms.
const ScriptCase kScripts[] = {
    // Fn alone
    {"Fn alone fires 80 ms after its release", "preset", "0 fn+ S, 50 fn- S", "130 voiceInput"},
    {"unbound Fn alone: its flag changes are still swallowed", "keyed", "0 fn+ S, 50 fn- S", ""},
    {"a letter typed while Fn is held cancels Fn alone", "preset",
     "0 fn+ S, 20 a+ P, 30 a- P, 50 fn- S", ""},
    {"Control pressed while Fn is held keeps Fn alone", "preset",
     "0 fn+ S, 10 lctrl+ S, 20 lctrl- S, 40 fn- S", "120 voiceInput"},
    {"a click while Fn is held keeps Fn alone", "preset", "0 fn+ S, 10 click, 40 fn- S",
     "120 voiceInput"},
    {"a second press within 80 ms fires the first at once", "preset",
     "0 fn+ S, 30 fn- S, 60 fn+ S, 90 fn- S", "60 voiceInput, 170 voiceInput"},
    {"an Fn event without the Fn flag, untracked, is a press", "preset", "0 fn- S, 50 fn- S",
     "130 voiceInput"},
    {"the key that follows an Fn release does not cancel Fn alone", "preset",
     "0 fn+ S, 30 fn- S, 40 globe+ S, 50 globe- S", "110 voiceInput"},
    {"a binding in hold mode fires like toggle, nothing on release", "presetHold",
     "0 fn+ S, 50 fn- S, 500 fn+ S, 900 fn- S", "130 voiceInput, 980 voiceInput"},

    // Fn with Space
    {"Fn then Space: Space, its repeats and its release swallowed", "preset",
     "0 fn+ S, 20 space+ S, 30 space* S, 40 space* S, 60 space- S, 80 fn- S", "20 quickCapture"},
    {"Space three times while Fn is held fires once", "preset",
     "0 fn+ S, 10 space+ S, 20 space- S, 30 space+ S, 40 space- S, 50 space+ S, 60 space- S, "
     "100 fn- S",
     "10 quickCapture"},
    {"Space then Fn within 80 ms", "preset", "0 space+ P, 50 fn+ S, 60 space- P, 100 fn- S",
     "50 quickCapture"},
    {"Space 90 ms before Fn is no Fn+Space", "preset",
     "0 space+ P, 90 fn+ S, 100 space- P, 120 fn- S", "200 voiceInput"},
    {"Fn released, then Space within 80 ms", "preset",
     "0 fn+ S, 30 fn- S, 80 space+ S, 90 space- S", "80 quickCapture"},
    {"Space 90 ms after the Fn release comes after Fn alone", "preset",
     "0 fn+ S, 30 fn- S, 120 space+ P, 130 space- P", "110 voiceInput"},

    // Fn with Shift
    {"Fn then Shift", "preset", "0 fn+ S, 20 lshift+ S, 40 lshift- S, 60 fn- S", "20 meeting"},
    {"Shift then Fn", "preset", "0 lshift+ P, 20 fn+ S, 40 fn- S, 60 lshift- P", "20 meeting"},
    {"Fn released, then Shift within 80 ms", "preset",
     "0 fn+ S, 30 fn- S, 60 rshift+ S, 80 rshift- P", "60 meeting"},
    {"Shift twice while Fn is held fires once", "preset",
     "0 fn+ S, 10 lshift+ S, 20 lshift- S, 30 lshift+ S, 40 lshift- S, 60 fn- S", "10 meeting"},
    {"unbound Fn+Shift: Shift during the press cancels Fn alone", "noShift",
     "0 fn+ S, 20 lshift+ S, 40 lshift- S, 60 fn- S", ""},
    {"unbound Fn+Shift: Shift after the release cancels Fn alone", "noShift",
     "0 fn+ S, 30 fn- S, 60 lshift+ P, 70 lshift- P", ""},

    // warm-up and recovery
    {"no trigger within 250 ms of the start", "mixed",
     "0 start, 50 lctrl+ P, 60 lopt+ P, 70 k+ S, 80 k- S, 90 lopt- P, 100 lctrl- P, "
     "120 ropt+ P, 130 ropt- P, 140 fn+ S, 150 fn- S",
     ""},
    {"an Fn press begun in the warm-up never becomes Fn alone", "preset",
     "0 start, 200 fn+ S, 300 fn- S, 400 fn+ S, 450 fn- S", "530 voiceInput"},
    {"a second Fn-down 180 ms later is a missed release and a fresh press", "preset",
     "0 fn+ S, 50 a+ P, 60 a- P, 180 fn+ S, 220 fn- S", "300 voiceInput"},
    {"a second Fn-down 170 ms later is the same press", "preset",
     "0 fn+ S, 50 a+ P, 60 a- P, 170 fn+ S, 220 fn- S", ""},
    {"a tap reset drops a pending Fn alone", "preset", "0 fn+ S, 30 fn- S, 40 reset P", ""},
    {"a Shift press after a reset does not finish the forgotten Fn press", "preset",
     "0 fn+ S, 10 disable, 20 fn- P, 30 reset P, 40 lshift+ P, 50 lshift- P", ""},
    {"the watchdog re-enables a disabled tap and forgets the half-seen press", "preset",
     "0 fn+ S, 10 disable, 500 fn- P, 2100 fn+ S, 2150 fn- S", "2230 voiceInput"},

    // clean release
    {"right Option alone fires on its release", "release", "0 ropt+ P, 50 ropt- P",
     "50 voiceInput"},
    {"left Option alone is not right Option", "release", "0 lopt+ P, 50 lopt- P", ""},
    {"a click interrupts a clean release", "release", "0 ropt+ P, 20 click, 50 ropt- P", ""},
    {"a momentum scroll does not", "release", "0 ropt+ P, 20 glide, 50 ropt- P", "50 voiceInput"},
    {"a typed key interrupts a clean release", "release", "0 ropt+ P, 20 a+ P, 30 a- P, 50 ropt- P",
     ""},
    {"Caps Lock interrupts a clean release", "release",
     "0 ropt+ P, 10 caps+ P, 20 caps- P, 50 ropt- P", ""},
    {"a combo fires on the last release, left keys", "release",
     "0 lctrl+ P, 10 lopt+ P, 30 lctrl- P, 40 lopt- P", "40 meeting"},
    {"a combo of left and right keys, released in press order", "release",
     "0 lctrl+ P, 10 ropt+ P, 30 lctrl- P, 40 ropt- P", "40 meeting"},
    {"a combo of right keys", "release", "0 rshift+ P, 10 rcmd+ P, 30 rcmd- P, 40 rshift- P",
     "40 quickCapture"},
    {"left and right Shift never count as one Shift", "release",
     "0 lshift+ P, 10 rshift+ P, 20 lcmd+ P, 30 lcmd- P, 40 rshift- P, 50 lshift- P", ""},
    {"a third modifier spoils a two-key combo", "release",
     "0 lctrl+ P, 10 lopt+ P, 20 lshift+ P, 30 lshift- P, 40 lopt- P, 50 lctrl- P", ""},
    {"Fn during a clean release interrupts it", "mixed",
     "0 ropt+ P, 10 fn+ S, 20 fn- S, 50 ropt- P", "100 voiceInput"},

    // keyed chords
    {"a keyed chord fires once; repeats and release swallowed", "keyed",
     "0 lctrl+ P, 10 lopt+ P, 20 k+ S, 50 k* S, 80 k* S, 100 k- S, 110 lopt- P, 120 lctrl- P",
     "20 voiceInput"},
    {"an unbound key passes", "keyed", "0 lopt+ P, 10 k+ P, 15 k* P, 20 k- P, 30 lopt- P", ""},
    {"Fn does not count for keys other than Space", "keyed",
     "0 fn+ S, 10 lopt+ S, 20 m+ S, 30 m- S, 40 lopt- S, 50 fn- S", "20 meeting"},
    {"a keyed chord held through an apply still swallows its release", "keyed",
     "0 lopt+ P, 10 m+ S, 20 apply=preset, 30 m- S, 40 lopt- P", "10 meeting"},

    // applying and stopping
    {"apply with an equal table keeps a pending Fn alone", "preset",
     "0 fn+ S, 30 fn- S, 60 apply=preset", "110 voiceInput"},
    {"apply with another table cancels a pending Fn alone", "preset",
     "0 fn+ S, 30 fn- S, 60 apply=noShift", ""},
    {"stop cancels a pending Fn alone", "preset", "0 fn+ S, 30 fn- S, 60 stop", ""},
    {"after stop nothing is watched", "keyed", "0 stop, 10 lopt+ P, 20 m+ P, 30 m- P, 40 lopt- P",
     ""},

    // the application's own keystrokes
    {"own keys neither cancel Fn alone", "preset", "0 fn+ S, 20 !a+ P, 30 !a- P, 50 fn- S",
     "130 voiceInput"},
    {"nor fire Fn alone themselves", "preset", "0 !fn+ P, 50 !fn- P", ""},
    {"nor fire a keyed chord", "keyed",
     "0 !lctrl+ P, 10 !lopt+ P, 20 !k+ P, 30 !k- P, 40 !lopt- P, 50 !lctrl- P", ""},
    {"nor interrupt a clean release", "release", "0 ropt+ P, 20 !a+ P, 30 !a- P, 50 ropt- P",
     "50 voiceInput"},
};

// Finds the table a row starts with. The name must be known, since a missing one would dereference
// the end iterator; the test checks it first. presetHold lives here and not in scriptTables, so an
// apply step cannot name it.
const BindingTable& tableNamed(const QString& name) {
  static const BindingTable presetHold = [] {
    BindingTable table = BindingTable::fnPreset();
    // The trigger mode of voiceInput is set here and the rest is the preset, so its row shows
    // whether hold mode alters the timing or adds a trigger on release.
    table.voiceInput.trigger = TriggerMode::hold;
    return table;
  }();
  if (name == u"presetHold")
    return presetHold;
  return *scriptTables().constFind(name);
}

TEST(ShortcutMonitorScripts, EveryScriptGivesItsVerdictsAndTriggers) {
  for (const auto& c : kScripts) {
    SCOPED_TRACE(c.name);
    // Guards the lookup in tableNamed. A failed ASSERT leaves the test function, so the rows after
    // a misspelt name are not run.
    ASSERT_TRUE(c.table == QStringLiteral("presetHold") || scriptTables().contains(c.table));
    // A new Runner is built for each row, with a clock back at the origin and no keys held.
    const ScriptRun run = runMonitorScript(tableNamed(c.table), c.script);
    // The expected text goes through the same splitting as the run, so spacing cannot cause a
    // mismatch. A wrong verdict shows as S against P at its step.
    EXPECT_EQ(run.script, normalizedScript(c.script));
    EXPECT_EQ(run.triggers, QString::fromUtf8(c.triggers));
  }
}

// ---- lifecycle, against the fake tap --------------------------------------------------------

class ShortcutMonitorLifecycle : public ::testing::Test {
 protected:
  // Returns a monitor that is not started yet, so a test can set up the taps or callbacks first.
  // It works with the fixture's scheduler, clock and taps and must be destroyed before them, which
  // a local pointer in the test body ensures.
  std::unique_ptr<ShortcutMonitor> monitor(const BindingTable& table = BindingTable::fnPreset()) {
    return std::make_unique<ShortcutMonitor>(
        table, [this](ShortcutIntent intent, std::int64_t) { triggered_.push_back(intent); },
        taps_.factory(), scheduler_, clock_);
  }

  // Must be declared before the clock, which is built on it. Advancing clock_ therefore runs the
  // same timers that pendingCount counts.
  test::FakeScheduler scheduler_;
  test::FakeClock clock_{scheduler_};
  FakeKeyboardTaps taps_;
  // Intents in the order they fired; the timestamps are dropped, as the scripts check those.
  std::vector<ShortcutIntent> triggered_;
};

TEST_F(ShortcutMonitorLifecycle, ConstructionInstallsNothing) {
  const auto watcher = monitor();
  EXPECT_FALSE(taps_.isInstalled());
  EXPECT_FALSE(watcher->isRunning());
  // Timers too must wait for start, or an unused monitor would keep waking up.
  EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(ShortcutMonitorLifecycle, AFailedTapLeavesTheMonitorNotRunning) {
  const auto watcher = monitor();
  // Can be set after construction, because the tap is not created until start.
  taps_.setCreationFails(true);
  watcher->start();
  EXPECT_FALSE(watcher->isRunning());
  EXPECT_FALSE(watcher->ensureHealthy());
  EXPECT_EQ(scheduler_.pendingCount(), 0u);  // no warm-up, no watchdog

  taps_.setCreationFails(false);
  // A failed start must not block a later one: the same object starts normally once a tap can be
  // created.
  watcher->start();
  EXPECT_TRUE(watcher->isRunning());
  EXPECT_TRUE(taps_.isInstalled());
}

TEST_F(ShortcutMonitorLifecycle, StartingTwiceKeepsTheTapAndChecksIt) {
  const auto watcher = monitor();
  watcher->start();
  taps_.disable();
  // Must repair the tap it already has, not create another. The clock does not move between
  // disabling and checking, so the watchdog has no part in this.
  watcher->start();
  EXPECT_EQ(taps_.createdCount(), 1);
  EXPECT_TRUE(taps_.isEnabled());
  EXPECT_TRUE(watcher->isRunning());
}

TEST_F(ShortcutMonitorLifecycle, AResetNoticeReEnablesTheTapAtOnce) {
  const auto watcher = monitor();
  watcher->start();
  taps_.disable();
  // The notice is passed on, and the tap is enabled again by the time send returns, with no clock
  // movement in between.
  EXPECT_EQ(taps_.send(KeyEvent{KeyEventType::tapReset}), KeyEventVerdict::pass);
  EXPECT_TRUE(taps_.isEnabled());
  EXPECT_TRUE(watcher->isRunning());
}

TEST_F(ShortcutMonitorLifecycle, TheWatchdogReportsAndReEnablesADisabledTap) {
  test::CapturedLog log(LogLevel::warning);
  const auto watcher = monitor();
  watcher->start();
  taps_.disable();
  // No reset notice is sent here, so the periodic check has to find the disabled tap. It runs once
  // the clock has moved by a full period.
  clock_.advance(ShortcutMonitor::kWatchdogPeriod);
  EXPECT_TRUE(taps_.isEnabled());
  EXPECT_TRUE(watcher->isRunning());
  // The whole list is compared, so one outage must give one line and no other warning.
  EXPECT_EQ(log.lines(),
            QStringList{"[WARNING] orvane.platform.hotkeys: Lumeth ShortcutMonitor watchdog "
                        "re-enabling disabled event tap"});
}

TEST_F(ShortcutMonitorLifecycle, ATapThatReportsItsLossIsNotPolledAtRest) {
  taps_.setReportsLoss(true);
  const auto watcher = monitor();
  int losses = 0;
  watcher->setLossCallback([&] { ++losses; });
  watcher->start();
  // The warm-up has a timer of its own, which would still be counted if the clock had not passed
  // it.
  clock_.advance(ShortcutMonitor::kWarmUp);
  EXPECT_EQ(scheduler_.pendingCount(), 0u);  // no watchdog: nothing wakes while keys rest

  // A notice that the tap can answer changes nothing.
  taps_.send(KeyEvent{KeyEventType::tapReset});
  EXPECT_TRUE(watcher->isRunning());
  EXPECT_EQ(losses, 0);

  // Unlike the notice above, a loss cannot be answered by enabling the tap again: the monitor
  // stops running and tells its owner through the callback, once.
  taps_.lose();
  EXPECT_FALSE(watcher->isRunning());
  EXPECT_EQ(losses, 1);
}

TEST_F(ShortcutMonitorLifecycle, StopAndDestructionRemoveEverything) {
  auto watcher = monitor();
  watcher->start();
  watcher->stop();
  EXPECT_FALSE(taps_.isInstalled());
  EXPECT_FALSE(watcher->isRunning());
  EXPECT_EQ(scheduler_.pendingCount(), 0u);

  // Stopping gives up the tap, so starting again creates a second one, and the object stays
  // usable.
  watcher->start();
  EXPECT_EQ(taps_.createdCount(), 2);
  // Takes the monitor past its 250 ms warm-up, so that the Fn press and release below really leave
  // a trigger waiting. Inside the warm-up nothing would fire, and the empty list at the end would
  // prove nothing.
  clock_.advance(Millis(500));
  taps_.send(KeyEvent{KeyEventType::flagsChanged, kFn, modifier_flags::secondaryFn});
  taps_.send(KeyEvent{KeyEventType::flagsChanged, kFn, 0});
  watcher.reset();  // with Fn alone pending
  EXPECT_FALSE(taps_.isInstalled());
  EXPECT_EQ(scheduler_.pendingCount(), 0u);
  // Well beyond the 80 ms wait, so a timer that outlived the monitor would have called back by
  // now.
  clock_.advance(Millis(500));
  EXPECT_TRUE(triggered_.empty());
}

TEST_F(ShortcutMonitorLifecycle, OrdinaryTypingReachesNoLog) {
  // Captures from fine level up, so that key codes written as detail messages would be noticed as
  // well.
  test::CapturedLog log(LogLevel::fine);
  // Binds an Fn chord, a single modifier and a keyed chord, so the typing below is matched against
  // all three kinds while it must leave no trace.
  const auto watcher = monitor(tableOf(Chord::fnAlone(), Chord::singleModifier(kRightOption),
                                       keyed(kK, {M::control, M::option})));
  watcher->start();
  clock_.advance(Millis(500));
  const auto press = [&](std::int64_t code, std::uint64_t flags = 0) {
    taps_.send(KeyEvent{KeyEventType::keyDown, code, flags});
    taps_.send(KeyEvent{KeyEventType::keyUp, code, flags});
  };
  // None of these codes is a modifier code, and they are sent without flags, so the keyed chord
  // with Control and Option cannot match.
  for (const std::int64_t code : {4, 14, 37, 37, 31, 49, 13, 31, 15, 37, 2})
    press(code);
  // Shift arrives as the same event type as Fn, whose changes are logged, so this shows that the
  // log depends on the key and not on the type.
  taps_.send(KeyEvent{KeyEventType::flagsChanged, 56, modifier_flags::shift});
  press(kA, modifier_flags::shift);
  taps_.send(KeyEvent{KeyEventType::flagsChanged, 56, 0});
  EXPECT_TRUE(log.records.empty()) << log.lines().join(u'\n').toStdString();

  // Fn-related flag changes and triggers are the lines there are.
  taps_.send(KeyEvent{KeyEventType::flagsChanged, kFn, modifier_flags::secondaryFn});
  taps_.send(KeyEvent{KeyEventType::flagsChanged, kFn, 0});
  // Lets the 80 ms wait after the release run out, so that the trigger line is written.
  clock_.advance(Millis(100));
  for (const auto& record : log.records) {
    EXPECT_TRUE(record.message.startsWith(u"Lumeth FnEvent type=flagsChanged keyCode=63 ") ||
                record.message == u"Lumeth ShortcutTriggered intent=voiceInput chord=fn-family")
        << record.message.toStdString();
  }
  // Two Fn flag changes and one trigger. The count is needed because the loop above would also
  // pass with no records at all.
  EXPECT_EQ(log.records.size(), 3u);
}

}  // namespace
}  // namespace orvane::platform

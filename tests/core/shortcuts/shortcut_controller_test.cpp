/*
 * Runs the shortcut controller through load, apply, edits, health reports and shutdown, and checks
 * the registration, runtime state, toasts and port calls that result. The tests first cover tables
 * the application owns, then health probing and repair, then the mode where a native table owns
 * the shortcuts. A test usually primes the fakes, starts the controller, triggers something, and
 * then drains the event loop for presses or advances virtual time for repairs. Call records build
 * up across several starts in one test, so the tests either reset them or count on from the
 * earlier value.
 */
#include <gtest/gtest.h>

#include "tests/core/shortcuts/shortcut_controller_fixture.h"
#include "tests/support/captured_log.h"

namespace orvane::shortcut_test {
namespace {

using S = HotkeyRegistrationStatus;
using R = HotkeyRuntimeState;
using O = ShortcutBindingOrigin;
using T = ShortcutToastKind;
using Statuses = std::map<ShortcutIntent, HotkeyIntentStatus>;

// The duration carried by each toast expected below. It takes part in the toast comparison, so
// changing how long the controller shows them fails these tests.
const Millis k8s{8000};

QList<HotkeyBinding> seedBindings() {
  return seeds().registrableBindings();
}

// ---- application-owned start ----

TEST_F(ShortcutControllerTest, LinuxSeedsAreSavedRegisteredAndReadBackOnTheNextStart) {
  auto& first = start();
  EXPECT_FALSE(first.isNativeOwned());
  EXPECT_EQ(first.origin(), O::seeded);
  EXPECT_EQ(first.bindings(), seeds());
  EXPECT_EQ(storedTable(), seeds());
  // The outer list holds one entry per apply call, so this checks both the bindings sent and that
  // the port was asked exactly once.
  EXPECT_EQ(hotkeys.applied, QList<QList<HotkeyBinding>>{seedBindings()});
  EXPECT_EQ(first.runtimeState(), R::running);
  EXPECT_EQ(first.registration().statuses.size(), 3u);
  EXPECT_TRUE(first.inputMonitoringRequired());
  EXPECT_TRUE(host.toasts.isEmpty());

  // The second start reads the seeds back as they were written, the dictation tap included.
  auto& second = start();
  // The settings still hold what the first start wrote, so the origin moves from seeded to stored.
  // The reference `first` is no longer valid here.
  EXPECT_EQ(second.origin(), O::stored);
  EXPECT_EQ(second.bindings(), seeds());
  EXPECT_EQ(second.runtimeState(), R::running);
}

TEST_F(ShortcutControllerTest, KillSwitchFromEachSourceClearsTheShortcuts) {
  enum class Source { preference, environment, file };
  for (const auto source : {Source::preference, Source::environment, Source::file}) {
    SCOPED_TRACE(static_cast<int>(source));
    // The fakes and the host are shared by all three rounds, so their records are emptied to make
    // the counts below belong to this round alone.
    hotkeys.clearCalls = 0;
    hotkeys.applied.clear();
    host.toasts.clear();
    // Written as false in the other rounds too, otherwise the preference from the first round
    // would stay on and hide a broken environment or file source.
    settings.setBool("lumeth.shortcuts.disable-tap", source == Source::preference);
    environment = QProcessEnvironment();
    // The value has spaces around it and mixed case, so the switch must be recognised after
    // trimming and without regard to case.
    if (source == Source::environment)
      environment.insert("ORVANE_DISABLE_HOTKEYS", " On ");
    QFile::remove(QDir(appData.path()).filePath("disable-hotkeys"));
    if (source == Source::file)
      createKillSwitchFile();

    auto& controller = start();
    EXPECT_TRUE(controller.killSwitchEnabled());
    EXPECT_TRUE(controller.tapDisabledThisRun());
    EXPECT_FALSE(controller.inputMonitoringRequired());
    EXPECT_EQ(controller.runtimeState(), R::disabledKillSwitch);
    EXPECT_TRUE(controller.registration().statuses.empty());
    // Being off is not just skipping the registration: the port is told once to clear, and apply
    // is not called at all.
    EXPECT_EQ(hotkeys.clearCalls, 1);
    EXPECT_TRUE(hotkeys.applied.isEmpty());
    // The flag after the toast kind tells the causes apart: true for the kill switch here, false
    // for the held modifier in the next test.
    EXPECT_EQ(host.toasts,
              (QList<RecordingHost::Toast>{{{T::shortcutsOffForThisLaunch, true, P::linux}, k8s}}));
    // Presses are not listened to.
    hotkeys.pressShortcut({I::voiceInput, 1000});
    // Dispatch is deferred to the event loop, so without draining it the list would be empty even
    // if the press had been accepted.
    testing::drainEvents();
    EXPECT_TRUE(host.dispatched.isEmpty());
  }
}

// Takes the same route as the kill switch, with one clear and one toast, but reports its own
// runtime state and leaves the kill switch flag false.
TEST_F(ShortcutControllerTest, ModifierHeldAtLaunchTurnsTheShortcutsOffForThisLaunch) {
  modifierHeldAtLaunch = true;
  auto& controller = start();
  EXPECT_FALSE(controller.killSwitchEnabled());
  EXPECT_TRUE(controller.tapDisabledThisRun());
  EXPECT_EQ(controller.runtimeState(), R::disabledThisLaunch);
  EXPECT_EQ(hotkeys.clearCalls, 1);
  EXPECT_EQ(host.toasts,
            (QList<RecordingHost::Toast>{{{T::shortcutsOffForThisLaunch, false, P::linux}, k8s}}));
}

TEST_F(ShortcutControllerTest, NothingBoundNeedsNothingAndShowsNoOffToast) {
  modifierHeldAtLaunch = true;
  // An empty table that was stored is a valid choice by the user and is kept; the seeds appear
  // only when nothing usable is stored.
  storeTable(BindingTable{});
  auto& controller = start();
  EXPECT_EQ(controller.origin(), O::stored);
  // Being off for this launch takes precedence over having nothing to register, yet the toast is
  // left out because no shortcut is lost.
  EXPECT_EQ(controller.runtimeState(), R::disabledThisLaunch);
  EXPECT_TRUE(host.toasts.isEmpty());

  modifierHeldAtLaunch = false;
  hotkeys.clearCalls = 0;
  auto& unmodified = start();
  EXPECT_EQ(unmodified.runtimeState(), R::notNeeded);
  // Clearing happens even though nothing is bound, so the port is still told to hold nothing.
  EXPECT_EQ(hotkeys.clearCalls, 1);
  EXPECT_FALSE(unmodified.inputMonitoringRequired());
  EXPECT_TRUE(host.toasts.isEmpty());
}

TEST_F(ShortcutControllerTest, RegistrationResultsBecomeStatusesAndAState) {
  struct Case {
    const char* name;
    std::map<ShortcutIntent, HotkeyRegistrationResult> answers;  // missing: registered
    R state;
  };
  // The detail and the platform code are filled in here so that the check on meeting below can
  // show both reach the published status unchanged.
  const HotkeyRegistrationResult meetingConflict{I::meeting, S::conflict, QString("grabbed"), 10};
  const HotkeyRegistrationResult voiceDenied{I::voiceInput, S::permissionDenied, std::nullopt,
                                             std::nullopt};
  const HotkeyRegistrationResult quickConflict{I::quickCapture, S::conflict, std::nullopt,
                                               std::nullopt};
  const Case cases[] = {
      {"all registered", {}, R::running},
      {"one conflict", {{I::meeting, meetingConflict}}, R::partial},
      {"all refused",
       {{I::meeting, meetingConflict},
        {I::voiceInput, voiceDenied},
        {I::quickCapture, quickConflict}},
       R::blocked},
  };
  for (const auto& c : cases) {
    // Answers for each binding: an intent named in the case gets its prepared result, any other is
    // registered. It refers to the current case, so it is replaced in each round before the
    // controller starts.
    hotkeys.platform = [&c](const QList<HotkeyBinding>& toRegister) {
      QList<HotkeyRegistrationResult> results;
      for (const auto& binding : toRegister) {
        const auto found = c.answers.find(binding.intent);
        results.append(found != c.answers.end()
                           ? found->second
                           : HotkeyRegistrationResult{binding.intent, S::registered, {}, {}});
      }
      return results;
    };
    auto& controller = start();
    // Three registered gives running, two of three gives partial, and none gives blocked, whether
    // the refusals are conflicts or denied permissions.
    EXPECT_EQ(controller.runtimeState(), c.state) << c.name;
    // Refused intents keep their entry, so the count stays at three even when the port accepts
    // nothing.
    EXPECT_EQ(controller.registration().statuses.size(), 3u) << c.name;
    if (c.answers.contains(I::meeting)) {
      EXPECT_EQ(controller.registration().statuses.at(I::meeting),
                statusOf(I::meeting, S::conflict, QString("grabbed"), 10))
          << c.name;
    }
  }
}

TEST_F(ShortcutControllerTest, TwoRegistrableIntentsOneConflictingIsPartial) {
  // Only two intents are bound, so partial has to be judged against those two and not against
  // every known intent. The unbound quickCapture gets no status entry either.
  storeTable(BindingTable{}
                 .withChord(I::voiceInput, keyed("KeyV", {M::control, M::alt}))
                 .withChord(I::meeting, keyed("KeyM", {M::alt})));
  hotkeys.platform = [](const QList<HotkeyBinding>& toRegister) {
    QList<HotkeyRegistrationResult> results;
    for (const auto& binding : toRegister)
      results.append(
          {binding.intent, binding.intent == I::meeting ? S::conflict : S::registered, {}, {}});
    return results;
  };
  auto& controller = start();
  EXPECT_EQ(controller.runtimeState(), R::partial);
  EXPECT_EQ(controller.registration().statuses,
            (Statuses{{I::voiceInput, statusOf(I::voiceInput, S::registered)},
                      {I::meeting, statusOf(I::meeting, S::conflict)}}));
}

TEST_F(ShortcutControllerTest, AFailingPortBecomesABlockedRegistrationNotAFailedStart) {
  test::CapturedLog log;
  // Fails one call only, which is why the later apply in this test succeeds without any reset.
  hotkeys.applyOutcome.failNext(OrvaneException("channel gone"));
  auto& controller = make();
  runTask(controller.load());
  EXPECT_NO_THROW(runTask(controller.apply()));
  EXPECT_EQ(controller.runtimeState(), R::blocked);
  // No per-intent answer exists when the whole call fails, so each binding gets the same
  // unknownFailure entry. The fixed detail goes into the status, while the exception text goes
  // only to the log.
  EXPECT_EQ(
      controller.registration().statuses,
      (Statuses{
          {I::voiceInput, statusOf(I::voiceInput, S::unknownFailure, QString("apply_failed"))},
          {I::meeting, statusOf(I::meeting, S::unknownFailure, QString("apply_failed"))},
          {I::quickCapture,
           statusOf(I::quickCapture, S::unknownFailure, QString("apply_failed"))}}));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].level, LogLevel::warning);
  EXPECT_EQ(log.records[0].error, "channel gone");

  // The next apply works again.
  runTask(controller.apply());
  EXPECT_EQ(controller.runtimeState(), R::running);

  // A failing clear while the shortcuts are off still settles their state.
  modifierHeldAtLaunch = true;
  // With the modifier held, apply takes the clearing path, so it is the clear call that has to
  // fail here.
  hotkeys.clearOutcome.failNext(OrvaneException("channel gone"));
  auto& off = start();
  EXPECT_EQ(off.runtimeState(), R::disabledThisLaunch);
  // The log is shared by both controllers: one warning from the failed apply plus one from the
  // failed clear.
  EXPECT_EQ(log.records.size(), 2u);
}

// Two registrations in flight (an edit, then another) answered out of order: the port holds
// the later one, and so does the published registration.
TEST_F(ShortcutControllerTest, AnAnswerOfASupersededRegistrationIsDropped) {
  auto& controller = start();
  const StoredChord conflicting = keyed("KeyK", {M::control, M::alt});
  const StoredChord free = keyed("KeyJ", {M::control, M::alt});
  // Only meeting on KeyK conflicts, so the older edit gets a conflict and the newer one, on KeyJ,
  // does not. The two answers can therefore be told apart.
  hotkeys.platform = [&](const QList<HotkeyBinding>& toRegister) {
    QList<HotkeyRegistrationResult> results;
    for (const auto& binding : toRegister) {
      const bool conflict = binding.intent == I::meeting && binding.chord.key == "KeyK";
      results.append({binding.intent, conflict ? S::conflict : S::registered, {}, {}});
    }
    return results;
  };
  // Keeps the answer of each apply call back until releaseCall names it by its position, counted
  // from zero.
  hotkeys.applyOutcome.holdEach();
  auto older = controller.setChord(conflicting, I::meeting);
  auto newer = controller.setChord(free, I::meeting);
  // Both edits must have reached the port before either is awaited, otherwise the answers could
  // not arrive in the wrong order.
  ASSERT_EQ(hotkeys.applyOutcome.heldCallCount(), 2u);

  // Call 1 is the newer edit, so its answer arrives first and is published.
  hotkeys.applyOutcome.releaseCall(1);
  runTask(std::move(newer));
  EXPECT_EQ(controller.registration().statuses.at(I::meeting).status, S::registered);
  hotkeys.applyOutcome.releaseCall(0);
  runTask(std::move(older));
  // The conflict for KeyK arrives last. If it were published, meeting would show a conflict and
  // the state would drop to partial, although the port already holds KeyJ.
  EXPECT_EQ(controller.registration().statuses.at(I::meeting).status, S::registered);
  EXPECT_EQ(controller.runtimeState(), R::running);
  EXPECT_EQ(controller.bindings().meeting.chord, free);
}

TEST_F(ShortcutControllerTest, StoredDocumentsWithIssuesAreAnnouncedButNotRewritten) {
  // A readable document that holds only meeting, on Control with KeyC. That binding is not
  // accepted, while quickCapture, which the document does not mention, comes out bound to Alt with
  // KeyA.
  const QString damaged =
      R"({"bindings":{"meeting":{"chord":{"key":"KeyC","kind":"keyed","modifiers":["control"]},)"
      R"("trigger":"toggle"}},"keyspace":"w3c-code","v":2})";
  settings.setString("lumeth.shortcuts.bindings.v2", damaged);
  auto& controller = start();
  EXPECT_EQ(controller.origin(), O::storedWithIssues);
  EXPECT_EQ(controller.bindings(),
            BindingTable{}.withChord(I::quickCapture, keyed("KeyA", {M::alt})));
  // Compares the raw text and not a decoded table, so any rewrite of the document would be
  // noticed.
  EXPECT_EQ(settings.getString("lumeth.shortcuts.bindings.v2"), damaged);
  EXPECT_EQ(
      host.toasts,
      (QList<RecordingHost::Toast>{{{T::shortcutsPartiallyUnavailable, false, P::linux}, k8s}}));
}

TEST_F(ShortcutControllerTest, AnUnreadableDocumentIsBackedUpReplacedAndAnnounced) {
  settings.setString("lumeth.shortcuts.bindings.v2", "[not a table]");
  auto& controller = start();
  EXPECT_EQ(controller.origin(), O::recoveredFromCorruption);
  EXPECT_EQ(controller.bindings(), seeds());
  // The unreadable text is kept word for word under the backup key, while the main key receives
  // the seeds; the next start would find a readable table.
  EXPECT_EQ(settings.getString("lumeth.shortcuts.bindings.backup.v2"), "[not a table]");
  EXPECT_EQ(storedTable(), seeds());
  EXPECT_EQ(
      host.toasts,
      (QList<RecordingHost::Toast>{{{T::shortcutsRecoveredFromCorruption, false, P::linux}, k8s}}));
}

TEST_F(ShortcutControllerTest, PressesAreDispatchedAfterThePortsEvent) {
  start();
  EXPECT_TRUE(hotkeys.pressShortcut({I::meeting, 5000}));
  EXPECT_TRUE(host.dispatched.isEmpty());  // not inside the port's delivery
  testing::drainEvents();
  EXPECT_EQ(host.dispatched, QList<ShortcutIntent>{I::meeting});

  // Applying again does not listen twice.
  runTask(controller().apply());
  hotkeys.pressShortcut({I::voiceInput, 9000});
  testing::drainEvents();
  EXPECT_EQ(host.dispatched, (QList<ShortcutIntent>{I::meeting, I::voiceInput}));
}

TEST_F(ShortcutControllerTest, ApplyDuringShutdownDoesNothing) {
  auto& controller = make();
  runTask(controller.load());
  // Set between load and apply, so apply itself has to ask the host. The change count is taken
  // after load for the same reason: only what apply does is measured.
  host.shuttingDown = true;
  const int before = changes;
  runTask(controller.apply());
  EXPECT_TRUE(hotkeys.applied.isEmpty());
  EXPECT_EQ(hotkeys.clearCalls, 0);
  EXPECT_EQ(changes, before);
}

TEST_F(ShortcutControllerTest, ClearRegistrationsAndDispose) {
  auto& controller = start();
  // Pressed but not drained, so the intent is still queued when the registrations are cleared. It
  // is delivered afterwards all the same, because clearing stops new presses and does not recall
  // one already accepted.
  hotkeys.pressShortcut({I::meeting, 5000});
  runTask(controller.clearRegistrations());
  EXPECT_EQ(hotkeys.clearCalls, 1);
  EXPECT_EQ(controller.registration(), HotkeyRegistrationSnapshot{});
  testing::drainEvents();
  EXPECT_EQ(host.dispatched, QList<ShortcutIntent>{I::meeting});  // already handed on

  controller.dispose();
  // Taken after the first dispose, so signals sent by dispose itself are not counted. After it, a
  // health report, cancelling a capture and a second dispose must all stay silent.
  const int before = changes;
  hotkeys.emitHealth({{I::meeting, true}});
  runTask(controller.cancelCapture());
  controller.dispose();
  EXPECT_EQ(changes, before);
}

// Quit must go on when the port cannot clear: the failure is logged, the runtime detached and
// the registration reset all the same.
TEST_F(ShortcutControllerTest, ClearingAtShutdownSurvivesAFailingPort) {
  auto& controller = start();
  hotkeys.clearOutcome.failNext(OrvaneException("channel gone"));
  // Created after the start, so the single record expected below can only come from the failed
  // clear.
  test::CapturedLog log;
  EXPECT_NO_THROW(runTask(controller.clearRegistrations()));
  EXPECT_EQ(controller.registration(), HotkeyRegistrationSnapshot{});
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].level, LogLevel::warning);
  EXPECT_EQ(log.records[0].error, "channel gone");
  // The port failed to clear and may still deliver presses, so the controller must have stopped
  // listening by itself.
  hotkeys.pressShortcut({I::meeting, 5000});
  testing::drainEvents();
  EXPECT_TRUE(host.dispatched.isEmpty());
}

// ---- health ----

TEST_F(ShortcutControllerTest, HealthProbesAreSpacedByTwoSeconds) {
  auto& controller = start();
  const HotkeyHealth healthy{{I::voiceInput, true}, {I::meeting, true}, {I::quickCapture, true}};
  hotkeys.healthAnswers.set(healthy);

  const int before = changes;
  // False means nothing had to be repaired. A probe that is not yet due also returns false, so the
  // number of health calls shows whether the port was really asked.
  EXPECT_FALSE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(hotkeys.healthCalls, 1);
  EXPECT_EQ(changes, before + 1);

  advance(Millis(1900));
  EXPECT_FALSE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(hotkeys.healthCalls, 1);

  // 1900 + 100 ms puts this probe exactly 2000 ms after the first, and that moment already counts
  // as due.
  advance(Millis(100));
  EXPECT_FALSE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(hotkeys.healthCalls, 2);
}

TEST_F(ShortcutControllerTest, AnUnhealthyProbeReRegisters) {
  // The repair is logged at info level, so the capture has to include that level to see it.
  test::CapturedLog log(LogLevel::info);
  auto& controller = start();
  // quickCapture is missing from the answer: not healthy.
  hotkeys.healthAnswers.set({{I::voiceInput, true}, {I::meeting, true}});
  EXPECT_TRUE(runTask(controller.probeHealthIfDue()));
  // One apply from the start and one from the repair.
  EXPECT_EQ(hotkeys.applied.size(), 2);
  EXPECT_TRUE(log.lines().contains(
      "[INFO] orvane.orchestration: Lumeth ShortcutHealth: re-registering after an unhealthy "
      "probe"));
}

TEST_F(ShortcutControllerTest, NoProbeWhileCapturingOffOrUnbound) {
  auto& controller = start();
  // Probing during a capture could register shortcuts again while the user is pressing keys for a
  // new one, so no probe may run.
  runTask(controller.beginCapture(I::meeting));
  EXPECT_FALSE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(hotkeys.healthCalls, 0);

  modifierHeldAtLaunch = true;
  // Replaces the controller that was capturing, so from here only the off state can hold the probe
  // back.
  auto& off = start();
  EXPECT_FALSE(runTask(off.probeHealthIfDue()));

  modifierHeldAtLaunch = false;
  storeTable(BindingTable{});
  auto& unbound = start();
  EXPECT_FALSE(runTask(unbound.probeHealthIfDue()));
  EXPECT_EQ(hotkeys.healthCalls, 0);
}

// While no recording runs nothing probes, so a report of a lost grab re-registers by itself.
TEST_F(ShortcutControllerTest, AnIdleReportOfALostGrabReRegistersSpacedLikeTheProbes) {
  auto& controller = start();
  ASSERT_EQ(hotkeys.applied.size(), 1);

  hotkeys.emitHealth({{I::voiceInput, true}, {I::meeting, false}, {I::quickCapture, true}});
  // The first repair runs at once, within the report itself, since no earlier repair is there to
  // keep a distance from.
  EXPECT_EQ(hotkeys.applied.size(), 2);
  EXPECT_EQ(controller.runtimeState(), R::running);

  // Lost again 1.5 s later: repaired at the 2 s mark, not before.
  advance(Millis(1500));
  // Names only meeting: a report need not cover every intent to count as a loss. At 1500 ms the
  // repair is postponed, not dropped.
  hotkeys.emitHealth({{I::meeting, false}});
  EXPECT_EQ(hotkeys.applied.size(), 2);
  advance(Millis(499));
  EXPECT_EQ(hotkeys.applied.size(), 2);
  // 1500 + 499 + 1 makes 2000 ms since the first repair, and the postponed one runs exactly then.
  advance(Millis(1));
  EXPECT_EQ(hotkeys.applied.size(), 3);

  // A healthy report in between calls a pending repair off.
  advance(Millis(1000));
  // Only 1000 ms after the last repair, so this loss just schedules one. The healthy report that
  // follows cancels it, and 5000 ms later the count is still three.
  hotkeys.emitHealth({{I::meeting, false}});
  hotkeys.emitHealth({{I::meeting, true}});
  advance(Millis(5000));
  EXPECT_EQ(hotkeys.applied.size(), 3);
}

TEST_F(ShortcutControllerTest, AReportOfAnIntentThatNeverRegisteredChangesNothing) {
  // Meeting is refused from the start, so the later report that it is unhealthy is not the loss of
  // something held. Repairing it would only repeat a refused registration every two seconds.
  hotkeys.platform = [](const QList<HotkeyBinding>& toRegister) {
    QList<HotkeyRegistrationResult> results;
    for (const auto& binding : toRegister)
      results.append(
          {binding.intent, binding.intent == I::meeting ? S::conflict : S::registered, {}, {}});
    return results;
  };
  start();
  const int before = changes;
  hotkeys.emitHealth({{I::voiceInput, true}, {I::meeting, false}, {I::quickCapture, true}});
  // Far beyond the two-second spacing, so a repair that was merely postponed would have shown up
  // by now.
  advance(Millis(10000));
  EXPECT_EQ(hotkeys.applied.size(), 1);
  EXPECT_EQ(changes, before + 1);  // a report only publishes
}

// ---- native-owned ----

NativeShortcutState nativeState(std::map<ShortcutIntent, bool> health,
                                NativeShortcutHealthReason reason) {
  NativeShortcutState state;
  // Unhealthy intents get a binding as well, so they count as bound but not working. The loop has
  // to run before health is moved into the state below.
  for (const auto& [intent, healthy] : health)
    state.bindings[intent] =
        NativeShortcutBinding{"ref-" + toWireName(intent), TriggerMode::toggle, {}, "x"};
  state.health = std::move(health);
  state.healthReason = reason;
  state.inputMonitoringRequired = true;
  return state;
}

TEST_F(ShortcutControllerTest, NativeOwnedStateGivesTheRegistration) {
  nativeTable.state = nativeState({{I::voiceInput, true}}, NativeShortcutHealthReason::ok);
  auto& controller = start(true);
  EXPECT_TRUE(controller.isNativeOwned());
  // Load and apply together read the native table only once.
  EXPECT_EQ(nativeTable.readCalls, 1);
  EXPECT_EQ(controller.runtimeState(), R::running);
  EXPECT_TRUE(hotkeys.applied.isEmpty());
  // The hot-key port is neither applied nor cleared in this mode, because the native side does the
  // registering.
  EXPECT_EQ(hotkeys.clearCalls, 0);
  EXPECT_TRUE(controller.inputMonitoringRequired());
  EXPECT_EQ(storedTable(), std::nullopt);  // the application's table is not touched

  const int before = changes;
  nativeTable.emitChanged(nativeState({{I::voiceInput, true}, {I::meeting, false}},
                                      NativeShortcutHealthReason::permissionRevoked));
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(controller.runtimeState(), R::partial);
  // The reason is given as detail on the healthy intent too. For the unhealthy one it also picks
  // the status: permissionRevoked becomes permissionDenied, while tapDropped further down becomes
  // unknownFailure.
  EXPECT_EQ(
      controller.registration().statuses,
      (Statuses{
          {I::voiceInput, statusOf(I::voiceInput, S::registered, QString("permissionRevoked"))},
          {I::meeting, statusOf(I::meeting, S::permissionDenied, QString("permissionRevoked"))}}));

  nativeTable.emitChanged(
      nativeState({{I::meeting, false}}, NativeShortcutHealthReason::tapDropped));
  EXPECT_EQ(controller.registration().statuses.at(I::meeting),
            statusOf(I::meeting, S::unknownFailure, QString("tapDropped")));
  // The new state replaces the old one entirely. Had voiceInput stayed behind as registered, the
  // result would be partial and not blocked.
  EXPECT_EQ(controller.runtimeState(), R::blocked);

  // Presses still come through the hot-key port.
  hotkeys.pressShortcut({I::meeting, 100});
  testing::drainEvents();
  EXPECT_EQ(host.dispatched, QList<ShortcutIntent>{I::meeting});
}

TEST_F(ShortcutControllerTest, NativeOwnedFlagsAndToastsComeFromTheNativeState) {
  auto state = nativeState({{I::voiceInput, false}}, NativeShortcutHealthReason::killSwitch);
  state.killSwitchEnabled = true;
  state.tapDisabledThisRun = true;
  state.origin = O::recoveredFromCorruption;
  nativeTable.state = state;
  auto& controller = start(true);
  EXPECT_TRUE(controller.killSwitchEnabled());
  EXPECT_EQ(controller.origin(), O::recoveredFromCorruption);
  // voiceInput is unhealthy and would give blocked on its own, but the kill switch takes
  // precedence.
  EXPECT_EQ(controller.runtimeState(), R::disabledKillSwitch);
  // Both toasts are shown, the recovery before the notice that shortcuts are off, and both carry
  // the kill switch flag.
  EXPECT_EQ(host.toasts, (QList<RecordingHost::Toast>{
                             {{T::shortcutsRecoveredFromCorruption, true, P::linux}, k8s},
                             {{T::shortcutsOffForThisLaunch, true, P::linux}, k8s}}));
  EXPECT_FALSE(settings.contains("lumeth.shortcuts.bindings.v2"));
}

TEST_F(ShortcutControllerTest, AFailedNativeReadDoesNotEndTheStart) {
  test::CapturedLog log;
  nativeTable.readOutcome.failNext(OrvaneException("no table"));
  auto& controller = make(true);
  EXPECT_NO_THROW(runTask(controller.load()));
  runTask(controller.apply());
  EXPECT_EQ(controller.nativeState(), NativeShortcutState{});
  // The failed read leaves the default state, which binds nothing, so there is nothing to register
  // and nothing to call blocked.
  EXPECT_EQ(controller.runtimeState(), R::notNeeded);
  EXPECT_EQ(log.records.size(), 1u);

  // The controller listens for changes despite the failed read, so the next change from the native
  // side is enough to bring it to running.
  nativeTable.emitChanged(nativeState({{I::voiceInput, true}}, NativeShortcutHealthReason::ok));
  EXPECT_EQ(controller.runtimeState(), R::running);
}

TEST_F(ShortcutControllerTest, NativeProbeReReadsAndReportsWithoutReRegistering) {
  test::CapturedLog log(LogLevel::info);
  nativeTable.state = nativeState({{I::voiceInput, true}}, NativeShortcutHealthReason::ok);
  auto& controller = start(true);

  nativeTable.state = nativeState({{I::voiceInput, false}}, NativeShortcutHealthReason::tapDropped);
  // True here reports an unhealthy table. The probe reads the table again and publishes what it
  // finds, without asking the hot-key port to register anything.
  EXPECT_TRUE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(nativeTable.readCalls, 2);
  EXPECT_EQ(controller.runtimeState(), R::blocked);
  EXPECT_TRUE(hotkeys.applied.isEmpty());
  EXPECT_TRUE(log.lines().contains(
      "[INFO] orvane.orchestration: Lumeth ShortcutHealth: native table reports tapDropped"));

  // At 1999 ms the probe is not due and the table is not read; one millisecond later it is. The
  // unhealthy result before does not shorten the wait.
  advance(Millis(1999));
  EXPECT_FALSE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(nativeTable.readCalls, 2);
  advance(Millis(1));
  nativeTable.state = nativeState({{I::voiceInput, true}}, NativeShortcutHealthReason::ok);
  EXPECT_FALSE(runTask(controller.probeHealthIfDue()));
  EXPECT_EQ(nativeTable.readCalls, 3);
  EXPECT_EQ(controller.runtimeState(), R::running);
}

}  // namespace
}  // namespace orvane::shortcut_test

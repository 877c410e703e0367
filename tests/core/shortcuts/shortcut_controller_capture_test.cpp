/*
 * Drives the shortcut controller through recordings and edits of its bindings, first where the
 * application owns the table and then where the native side does. Key events are emitted by a fake
 * port or a fake native table, and time moves only when a test advances the scheduler. A recording
 * begins with beginCapture, runs until an outcome, a time-out or another operation ends it, and
 * must then be stopped once at the port. The tests compare the table in memory, the stored
 * document, the registrations sent to the port and the count of published changes. The fixture's
 * start must come first, as it also makes the first registration.
 */
#include <gtest/gtest.h>

#include "core/src/util/orvane_exception.h"
#include "tests/core/shortcuts/shortcut_controller_fixture.h"
#include "tests/support/captured_log.h"

namespace orvane::shortcut_test {
namespace {

using K = HotkeyCaptureEventKind;
using T = ShortcutToastKind;

// The second argument is the set held after the event, so an empty set stands for the release of
// the last modifier.
HotkeyCaptureEvent modifiers(const char* key, HotkeyModifiers held) {
  return {K::modifierChange, QString(key), held, false};
}
HotkeyCaptureEvent press(const char* key, HotkeyModifiers held = {}) {
  return {K::keyDown, QString(key), held, false};
}

// ---- application-owned ----

TEST_F(ShortcutControllerTest, ACapturedChordIsValidatedSavedAndRegistered) {
  auto& controller = start();
  // Taken after the start, so that only the change published by beginning the capture is counted.
  const int before = changes;
  EXPECT_TRUE(runTask(controller.beginCapture(I::meeting)));
  EXPECT_EQ(controller.capturingIntent(), I::meeting);
  EXPECT_TRUE(hotkeys.isCapturing());
  EXPECT_EQ(changes, before + 1);

  // The two modifier events alone must not end the capture; the key-down of K does, with the
  // modifiers it carries.
  hotkeys.emitCaptureEvent(modifiers("ControlLeft", {M::control}));
  hotkeys.emitCaptureEvent(modifiers("AltLeft", {M::control, M::alt}));
  hotkeys.emitCaptureEvent(press("KeyK", {M::control, M::alt}));

  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_FALSE(hotkeys.isCapturing());
  EXPECT_EQ(hotkeys.stopCaptureCalls, 1);
  // Only the meeting chord moves away from the seeds; the other two intents have to stay as they
  // were, in memory and in the store.
  const BindingTable expected = seeds().withChord(I::meeting, keyed("KeyK", {M::control, M::alt}));
  EXPECT_EQ(controller.bindings(), expected);
  EXPECT_EQ(storedTable(), expected);
  // One registration came from the start and one from the new chord. The port gets the whole list
  // of bindings again, not just the changed one.
  EXPECT_EQ(hotkeys.applied.size(), 2);
  EXPECT_EQ(hotkeys.applied.last(), expected.registrableBindings());
  EXPECT_EQ(controller.captureFailure(), std::nullopt);

  // The time-out of the finished capture does nothing.
  advance(Millis(20000));
  EXPECT_EQ(hotkeys.stopCaptureCalls, 1);
}

TEST_F(ShortcutControllerTest, ACaptureWithoutAKeyEndsAfterFifteenSeconds) {
  auto& controller = start();
  runTask(controller.beginCapture(I::quickCapture));
  // The limit is 15000 ms: at 14999 the capture is still running, and the one millisecond added
  // below ends it.
  advance(Millis(14999));
  EXPECT_EQ(controller.capturingIntent(), I::quickCapture);
  const int before = changes;
  advance(Millis(1));
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(hotkeys.stopCaptureCalls, 1);
  EXPECT_FALSE(hotkeys.isCapturing());
  // Running out of time is not an error, so no failure is left to show and the bindings stay
  // untouched.
  EXPECT_EQ(controller.captureFailure(), std::nullopt);
  EXPECT_EQ(controller.bindings(), seeds());
  EXPECT_EQ(changes, before + 1);
  // No timer may stay behind once the capture has ended by its time-out.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ShortcutControllerTest, ACaptureThatCannotStartEndsByItsTimeOut) {
  auto& controller = start();
  // The port refuses to start. The controller logs this once and still reports the capture as
  // begun, so it is the time-out that brings it to an end.
  hotkeys.startCaptureError = QString("no keyboard");
  test::CapturedLog log;
  EXPECT_TRUE(runTask(controller.beginCapture(I::meeting)));
  EXPECT_EQ(controller.capturingIntent(), I::meeting);
  EXPECT_EQ(log.records.size(), 1u);
  advance(Millis(15000));
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(controller.captureFailure(), std::nullopt);
}

TEST_F(ShortcutControllerTest, BeginningASecondCaptureEndsTheFirst) {
  auto& controller = start();
  // Ctrl+C is reserved, so this leaves a failure behind for the next capture to clear.
  runTask(controller.setChord(keyed("KeyC", {M::control}), I::quickCapture));  // a failure
  ASSERT_TRUE(controller.captureFailure().has_value());

  runTask(controller.beginCapture(I::voiceInput));
  EXPECT_EQ(controller.captureFailure(), std::nullopt);
  EXPECT_EQ(controller.captureFailureIntent(), std::nullopt);

  // Ten seconds of the first capture are used up; the second then begins with fifteen seconds of
  // its own.
  advance(Millis(10000));
  runTask(controller.beginCapture(I::meeting));
  // Taking over from the first capture stops it at the port once, and the port is then started a
  // second time.
  EXPECT_EQ(hotkeys.stopCaptureCalls, 1);
  EXPECT_EQ(hotkeys.startCaptureCalls, 2);
  EXPECT_EQ(controller.capturingIntent(), I::meeting);

  // The first capture's time-out (at 15 s) has no effect; the second's comes at 25 s.
  advance(Millis(5000));
  EXPECT_EQ(controller.capturingIntent(), I::meeting);
  EXPECT_EQ(hotkeys.stopCaptureCalls, 1);
  // Events go to the second capture only.
  hotkeys.emitCaptureEvent(press("F8", {M::alt}));
  EXPECT_EQ(controller.bindings().meeting.chord, keyed("F8", {M::alt}));
  // The first capture was for voice input. Its binding must be unchanged, or the key press would
  // have been delivered to both.
  EXPECT_EQ(controller.bindings().voiceInput, seeds().voiceInput);
}

// A second begin while the first still waits for the port to end an older capture: the
// later request wins, and no capture signal stays connected twice.
TEST_F(ShortcutControllerTest, ABeginOvertakenWhileEndingTheOldCaptureGivesWay) {
  auto& controller = start();
  runTask(controller.beginCapture(I::voiceInput));
  // Holds back the port's answer to the stop, which keeps the first of the two requests below
  // waiting.
  hotkeys.stopCaptureOutcome.hold();
  auto overtaken = controller.beginCapture(I::meeting);  // waits for the port's stop
  // This request finishes while the stop is still held back, and it becomes the current one.
  EXPECT_TRUE(runTask(controller.beginCapture(I::quickCapture)));
  hotkeys.stopCaptureOutcome.release();
  // Once released, the earlier request finds that it was overtaken and answers false; it must not
  // take the capture back for meeting.
  EXPECT_FALSE(runTask(std::move(overtaken)));
  EXPECT_EQ(controller.capturingIntent(), I::quickCapture);

  test::CapturedLog log;
  // One log record for one signal shows a single connection; a second one left over from the
  // overtaken request would log twice. The signal does not end the capture either, as the key
  // press below still sets the chord.
  emit hotkeys.captureFailed(QStringLiteral("keyboard gone"));
  EXPECT_EQ(log.records.size(), 1u);
  hotkeys.emitCaptureEvent(press("F8", {M::alt}));
  EXPECT_EQ(controller.bindings().quickCapture.chord, keyed("F8", {M::alt}));
  EXPECT_EQ(controller.bindings().meeting, seeds().meeting);
}

// The port failing to end the capture must not cost the chord the user just pressed.
TEST_F(ShortcutControllerTest, AFailingStopOfTheCaptureStillSetsTheChord) {
  auto& controller = start();
  runTask(controller.beginCapture(I::meeting));
  // Makes the next stop fail, the one that the key press below brings about.
  hotkeys.stopCaptureOutcome.failNext(OrvaneException("channel gone"));
  test::CapturedLog log;
  hotkeys.emitCaptureEvent(press("F8", {M::alt}));
  // Lets the work still waiting in the event loop finish, so that the failed stop and the saving
  // of the chord are both behind us.
  testing::drainEvents();
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(controller.bindings().meeting.chord, keyed("F8", {M::alt}));
  EXPECT_EQ(storedTable()->meeting.chord, keyed("F8", {M::alt}));
  // An assertion rather than an expectation, because the first record is read right after it and
  // must exist.
  ASSERT_FALSE(log.records.empty());
  EXPECT_EQ(log.records[0].level, LogLevel::warning);
  EXPECT_EQ(log.records[0].error, "channel gone");
}

TEST_F(ShortcutControllerTest, CaptureOutcomesAndTheirFailures) {
  struct Case {
    const char* name;
    std::vector<HotkeyCaptureEvent> events;
    std::optional<ShortcutValidationFailure> failure;
    std::optional<StoredChord> meetingChord;  // after the capture
    int applies;                              // registrations after the start's one
  };
  // Builds the expected failure for Linux. The reason is given only for a reserved chord, whose
  // readable name it holds.
  const auto failure = [](E error, std::optional<QString> reason = std::nullopt) {
    return ShortcutValidationFailure{error, std::move(reason), P::linux};
  };
  // A refused chord leaves the meeting at its seed, Alt+M, and registers nothing. Alt+A and the
  // right-Alt tap are refused because quick capture and voice input hold them as seeds. Pressing
  // the meeting's own Alt+M is no conflict and no change, so there is neither a failure nor a
  // registration. Escape with Ctrl held cancels without a failure. Only the last case adds a
  // registration.
  const Case cases[] = {
      {"reserved Ctrl+C",
       {modifiers("ControlLeft", {M::control}), press("KeyC", {M::control})},
       failure(E::reserved, "Ctrl+C"),
       keyed("KeyM", {M::alt}),
       0},
      {"modifiers alone",
       {modifiers("ShiftLeft", {M::shift}), modifiers("ShiftLeft", {})},
       failure(E::unsupportedShape),
       keyed("KeyM", {M::alt}),
       0},
      {"Caps Lock", {press("CapsLock")}, failure(E::unsupportedKey), keyed("KeyM", {M::alt}), 0},
      {"already the quick capture chord",
       {press("KeyA", {M::alt})},
       failure(E::alreadyInUse),
       keyed("KeyM", {M::alt}),
       0},
      {"no modifier", {press("KeyK")}, failure(E::needsModifier), keyed("KeyM", {M::alt}), 0},
      {"the chord it already has",
       {press("KeyM", {M::alt})},
       std::nullopt,
       keyed("KeyM", {M::alt}),
       0},
      {"Escape", {press("Escape", {M::control})}, std::nullopt, keyed("KeyM", {M::alt}), 0},
      {"the right-Alt tap moved from dictation is in use",
       {modifiers("AltRight", {M::alt}), modifiers("AltRight", {})},
       failure(E::alreadyInUse),
       keyed("KeyM", {M::alt}),
       0},
      {"a new chord",
       {press("KeyJ", {M::control, M::alt, M::shift})},
       std::nullopt,
       keyed("KeyJ", {M::control, M::alt, M::shift}),
       1},
  };
  for (const auto& c : cases) {
    // Each case starts again from the seeds. Without this, the table stored by one case would be
    // loaded by the next.
    settings.setString("lumeth.shortcuts.bindings.v2", std::nullopt);
    // Cleared before the start, so that the start's own registration is the one counted in the sum
    // below.
    hotkeys.applied.clear();
    auto& controller = start();
    // The value is read without a check, which relies on the start having written the seeds when
    // nothing was stored.
    const QString storedBefore = *settings.getString("lumeth.shortcuts.bindings.v2");
    runTask(controller.beginCapture(I::meeting));
    for (const auto& event : c.events)
      hotkeys.emitCaptureEvent(event);

    EXPECT_EQ(controller.capturingIntent(), std::nullopt) << c.name;
    EXPECT_EQ(controller.captureFailure(), c.failure) << c.name;
    // The intent of the failure goes together with the failure: both are set or both are absent.
    EXPECT_EQ(controller.captureFailureIntent(),
              c.failure ? std::optional(I::meeting) : std::nullopt)
        << c.name;
    EXPECT_EQ(controller.bindings().meeting.chord, c.meetingChord) << c.name;
    EXPECT_EQ(hotkeys.applied.size(), 1 + c.applies) << c.name;
    if (c.applies == 0) {
      // The raw text is compared, not the decoded table, so even a rewrite in another form would
      // be noticed.
      EXPECT_EQ(settings.getString("lumeth.shortcuts.bindings.v2"), storedBefore) << c.name;
    }
  }
}

TEST_F(ShortcutControllerTest, SetChordValidatesUnbindsAndClearsTheIntentsFailure) {
  auto& controller = start();

  // Unbinding is never validated and re-registers.
  EXPECT_EQ(runTask(controller.setChord(std::nullopt, I::quickCapture)), std::nullopt);
  EXPECT_EQ(controller.bindings().quickCapture, ShortcutBinding{});
  // An intent without a chord is left out of the list sent to the port, which shrinks from three
  // bindings to two.
  EXPECT_EQ(hotkeys.applied.last(),
            (QList<HotkeyBinding>{{I::voiceInput, HotkeyChord{"AltRight", {}}},
                                  {I::meeting, HotkeyChord{"KeyM", {M::alt}}}}));
  EXPECT_EQ(storedTable()->quickCapture, ShortcutBinding{});

  // Refused as reserved. The same failure is returned to the caller and kept in the controller,
  // along with the intent it belongs to.
  const auto refused = runTask(controller.setChord(keyed("Insert", {M::shift}), I::meeting));
  const ShortcutValidationFailure expected{E::reserved, QString("Shift+Insert"), P::linux};
  EXPECT_EQ(refused, expected);
  EXPECT_EQ(controller.captureFailure(), expected);
  EXPECT_EQ(controller.captureFailureIntent(), I::meeting);

  // An edit of another intent keeps the failure; one of the same intent clears it.
  runTask(controller.setChord(keyed("KeyQ", {M::alt}), I::quickCapture));
  EXPECT_EQ(controller.captureFailure(), expected);
  runTask(controller.setChord(keyed("KeyL", {M::control, M::alt}), I::meeting));
  EXPECT_EQ(controller.captureFailure(), std::nullopt);
  EXPECT_EQ(controller.captureFailureIntent(), std::nullopt);
  // The controller began with seeds, but its table has been saved since, so the origin now reads
  // as stored.
  EXPECT_EQ(controller.origin(), ShortcutBindingOrigin::stored);

  // The trigger mode of the intent survives a new chord.
  storeTable(
      BindingTable{}.withBinding(I::meeting, bound(keyed("KeyM", {M::alt}), TriggerMode::hold)));
  // A second controller is started, which loads the table stored just above with meeting in hold
  // mode.
  auto& held = start();
  runTask(held.setChord(keyed("KeyN", {M::alt}), I::meeting));
  EXPECT_EQ(storedTable()->meeting, bound(keyed("KeyN", {M::alt}), TriggerMode::hold));
}

TEST_F(ShortcutControllerTest, ClearCaptureFailurePublishesOnlyWhenThereIsOne) {
  auto& controller = start();
  // With no failure present the call must stay silent, so the count may not move.
  int before = changes;
  controller.clearCaptureFailure();
  EXPECT_EQ(changes, before);

  // K without a modifier is refused, which supplies the failure to clear.
  runTask(controller.setChord(keyed("KeyK"), I::meeting));
  // Read again after the refusal, so that only the change made by the clearing itself is counted.
  before = changes;
  controller.clearCaptureFailure();
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(controller.captureFailure(), std::nullopt);
  EXPECT_EQ(controller.captureFailureIntent(), std::nullopt);
}

TEST_F(ShortcutControllerTest, CaptureIsRefusedWhileTheShortcutsAreOff) {
  struct Case {
    bool modifierHeld;
    bool killSwitch;
  };
  // Two separate reasons for the shortcuts being off: a modifier held at launch, and the stored
  // preference. Each case sets both values, so the first does not leak into the second.
  for (const auto c : {Case{true, false}, Case{false, true}}) {
    modifierHeldAtLaunch = c.modifierHeld;
    settings.setBool("lumeth.shortcuts.disable-tap", c.killSwitch);
    auto& controller = start();
    // Drops whatever the start may have shown, leaving only the toast of the refused capture to
    // compare.
    host.toasts.clear();
    EXPECT_FALSE(runTask(controller.beginCapture(I::voiceInput)));
    EXPECT_EQ(controller.capturingIntent(), std::nullopt);
    // The refusal comes before the port is asked and before a time-out is set.
    EXPECT_EQ(hotkeys.startCaptureCalls, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // The flag in the toast tells the two reasons apart: false for the held modifier and true for
    // the preference.
    EXPECT_EQ(host.toasts,
              (QList<RecordingHost::Toast>{
                  {{T::captureBlockedByEscapeHatch, c.killSwitch, P::linux}, Millis(6000)}}));
  }
}

// Three ways to end a capture from outside: applying, clearing the registrations and disposing.
// Each must stop the port once, so the count climbs from 1 to 3.
TEST_F(ShortcutControllerTest, ApplyAndShutdownEndARunningCapture) {
  auto& controller = start();
  runTask(controller.beginCapture(I::meeting));
  runTask(controller.apply());
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(hotkeys.stopCaptureCalls, 1);

  runTask(controller.beginCapture(I::meeting));
  runTask(controller.clearRegistrations());
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(hotkeys.stopCaptureCalls, 2);

  runTask(controller.beginCapture(I::meeting));
  controller.dispose();
  EXPECT_EQ(hotkeys.stopCaptureCalls, 3);
  // After disposal no time-out may be left that could fire into a controller that is gone.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ShortcutControllerTest, ResetWritesTheSeedsAndReRegistersEvenWhenUnchanged) {
  auto& controller = start();
  runTask(controller.beginCapture(I::meeting));
  // The table already equals the seeds, yet the reset ends the capture, saves and registers again:
  // one registration from the start plus this one makes two.
  runTask(controller.resetToDefaults());
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(controller.bindings(), seeds());
  EXPECT_EQ(controller.origin(), ShortcutBindingOrigin::stored);
  EXPECT_EQ(hotkeys.applied.size(), 2);

  // Removes the document behind the controller's back. The table in memory is still the same, so
  // only a reset that writes without comparing can bring it back.
  settings.setString("lumeth.shortcuts.bindings.v2", std::nullopt);
  runTask(controller.resetToDefaults());
  EXPECT_EQ(storedTable(), seeds());
  EXPECT_EQ(hotkeys.applied.size(), 3);
  // Presets and refs belong to the native-owned mode. Here they give an empty answer, and the
  // native table is not called.
  EXPECT_TRUE(runTask(controller.presetOptions(I::meeting)).isEmpty());
  EXPECT_EQ(runTask(controller.setChordRef(I::meeting, QString("ref"))), std::nullopt);
  EXPECT_TRUE(nativeTable.setChordRefCalls.isEmpty());
}

// ---- native-owned ----

NativeShortcutState boundNative(ShortcutIntent intent, const char* ref) {
  // Gives a state in which one intent is bound and healthy; the others are absent and so read as
  // unbound. The ref serves as the diagnostic text too.
  NativeShortcutState state;
  state.bindings[intent] = NativeShortcutBinding{QString(ref), TriggerMode::toggle, {}, ref};
  state.health[intent] = true;
  state.healthReason = NativeShortcutHealthReason::ok;
  return state;
}

TEST_F(ShortcutControllerTest, NativeCapturesEndOnTheirEventsAndTimeOut) {
  // The argument selects the native-owned mode, in which captures run through the native table
  // instead of the hotkey port.
  auto& controller = start(true);
  const QList<KeyCapToken> tokens{{KeyCapTokenKind::modifier, "control", 0},
                                  {KeyCapTokenKind::literal, "C", 8}};

  // A committed capture.
  EXPECT_TRUE(runTask(controller.beginCapture(I::meeting)));
  EXPECT_EQ(nativeTable.beganCaptures, QList<ShortcutIntent>{I::meeting});
  // The event brings a whole new state with it, and the controller takes that over as its own; no
  // chord is validated or stored here.
  nativeTable.emitCaptureEvent(NativeCaptureCommitted{I::meeting, boundNative(I::meeting, "m1")});
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(nativeTable.endCaptureCalls, 1);
  EXPECT_EQ(controller.nativeState()[I::meeting].ref, QString("m1"));
  EXPECT_EQ(controller.runtimeState(), HotkeyRuntimeState::running);

  // A second capture: a refusal for another intent is ignored, its own refusal is kept.
  runTask(controller.beginCapture(I::voiceInput));
  // The refusal below names meeting while voice input is being recorded, so it must neither end
  // the capture nor publish a change.
  const int before = changes;
  nativeTable.emitCaptureEvent(
      NativeCaptureRejected{I::meeting, NativeShortcutError::reserved, {}});
  EXPECT_EQ(controller.capturingIntent(), I::voiceInput);
  EXPECT_EQ(changes, before);
  nativeTable.emitCaptureEvent(
      NativeCaptureRejected{I::voiceInput, NativeShortcutError::leftRightMixed, tokens});
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(controller.nativeError(), NativeShortcutError::leftRightMixed);
  // The tokens that came with the refusal are kept beside the error, for showing the keys that
  // were pressed.
  EXPECT_EQ(controller.nativeErrorTokens(), tokens);
  EXPECT_EQ(controller.captureFailureIntent(), I::voiceInput);

  // A third capture clears the failure and ends when cancelled.
  runTask(controller.beginCapture(I::quickCapture));
  EXPECT_EQ(controller.nativeError(), std::nullopt);
  EXPECT_TRUE(controller.nativeErrorTokens().isEmpty());
  nativeTable.emitCaptureEvent(NativeCaptureCancelled{});
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  // Three captures have ended so far, by a commit, a refusal and a cancellation, each with one
  // call to the native side.
  EXPECT_EQ(nativeTable.endCaptureCalls, 3);

  // An event with no capture running does nothing; a fourth capture times out at 15 s.
  nativeTable.emitCaptureEvent(NativeCaptureCancelled{});
  EXPECT_EQ(nativeTable.endCaptureCalls, 3);
  runTask(controller.beginCapture(I::meeting));
  advance(Millis(14999));
  EXPECT_EQ(controller.capturingIntent(), I::meeting);
  advance(Millis(1));
  EXPECT_EQ(controller.capturingIntent(), std::nullopt);
  EXPECT_EQ(nativeTable.endCaptureCalls, 4);
  // As in the other mode, running out of time leaves no error behind.
  EXPECT_EQ(controller.nativeError(), std::nullopt);
  // The application's own key capture was not started once during these four captures.
  EXPECT_EQ(hotkeys.startCaptureCalls, 0);
}

TEST_F(ShortcutControllerTest, NativeEditsGoThroughTheNativeTable) {
  test::CapturedLog log;
  // Set before the start, so that the controller meets a native table with voice input already
  // bound.
  nativeTable.state = boundNative(I::voiceInput, "v1");
  auto& controller = start(true);

  EXPECT_EQ(runTask(controller.setChordRef(I::meeting, QString("m2"))), std::nullopt);
  EXPECT_EQ(controller.nativeState()[I::meeting].ref, QString("m2"));

  const QList<KeyCapToken> tokens{{KeyCapTokenKind::l10n, "keyFn", 0}};
  // Queues the answer for the next edit: refused, with the unchanged state, the reason and the
  // tokens to show.
  nativeTable.setChordRefAnswers.enqueue(
      NativeSetChordResult{false, nativeTable.state, NativeShortcutError::staleRef, tokens});
  EXPECT_EQ(runTask(controller.setChordRef(I::meeting, QString("old"))),
            NativeShortcutError::staleRef);
  EXPECT_EQ(controller.nativeError(), NativeShortcutError::staleRef);
  EXPECT_EQ(controller.nativeErrorTokens(), tokens);
  EXPECT_EQ(controller.captureFailureIntent(), I::meeting);
  // Exactly one record so far: the start and the accepted edit logged nothing, only the stale ref
  // did.
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message,
            "setChordRef: native rejected a stale ref for meeting; the UI must re-render from the "
            "fresh snapshot");

  // Unbinding the same intent clears its failure.
  EXPECT_EQ(runTask(controller.setChordRef(I::meeting, std::nullopt)), std::nullopt);
  EXPECT_EQ(controller.nativeError(), std::nullopt);
  EXPECT_EQ(controller.nativeState()[I::meeting].ref, std::nullopt);

  // setChord belongs to the application-owned mode.
  const int before = changes;
  // No failure comes back, although nothing was set; the severe log record is what reveals the
  // call made in the wrong mode.
  EXPECT_EQ(runTask(controller.setChord(keyed("KeyK", {M::alt}), I::meeting)), std::nullopt);
  EXPECT_EQ(changes, before);
  EXPECT_EQ(log.records.back().level, LogLevel::severe);
  EXPECT_EQ(log.records.back().message,
            "setChord() ignored: the binding table is native-owned (intent=meeting); use "
            "setChordRef instead");

  // The reset takes its result from the native table's defaults, not from the seeds used in the
  // application-owned mode.
  nativeTable.defaults = boundNative(I::quickCapture, "q0");
  runTask(controller.resetToDefaults());
  EXPECT_EQ(controller.nativeState(), nativeTable.defaults);

  nativeTable.presets[I::meeting] = {NativePresetOption{"p1", {}, "Alt+M", true}};
  EXPECT_EQ(runTask(controller.presetOptions(I::meeting)), nativeTable.presets[I::meeting]);
  // None of these native edits may register a hotkey through the application's port, or a shortcut
  // would be served twice.
  EXPECT_TRUE(hotkeys.applied.isEmpty());
}

}  // namespace
}  // namespace orvane::shortcut_test

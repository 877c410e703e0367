/*
 * Turns key and pointer events into shortcut triggers and answers each key event with a verdict to
 * pass or swallow it. apply sorts the binding table into lookups for three recognisers: the Fn
 * family, keyed chords that fire on key-down, and modifier chords that fire when the last modifier
 * is released. handleKeyEvent routes events to them, or to handleCapture while a chord is being
 * captured. start makes the tap and opens a warm-up during which fire delivers nothing. After a
 * tap reset, a disabled tap or a missed Fn release, resetGestureState drops half-finished
 * gestures.
 */
#include "platform/src/hotkeys/shortcut_monitor.h"

#include <algorithm>
#include <bit>

#include "core/src/util/clock.h"
#include "platform/src/keys/physical_key.h"
#include "platform/src/keys/sided_modifier_key.h"

namespace orvane::platform {
namespace {

namespace flags = modifier_flags;

constexpr std::int64_t kSpace = key_codes::space;
constexpr std::int64_t kFn = key_codes::fn;
constexpr std::int64_t kCapsLock = key_codes::capsLock;
// A key-down that follows an Fn release on some keyboards; it is swallowed while Fn alone is
// pending, so that it cannot cancel it.
constexpr std::int64_t kFnCompanionKey = 179;

constexpr bool isShiftKey(std::int64_t code) {
  return code == 56 || code == 60;
}

// Home, Page Up, Forward Delete, End, Page Down and the arrows: keys that carry the
// secondary-Fn flag by themselves.
constexpr bool isNavigationKey(std::int64_t code) {
  switch (code) {
    case 115:
    case 116:
    case 117:
    case 119:
    case 121:
    case 123:
    case 124:
    case 125:
    case 126:
      return true;
    default:
      return false;
  }
}

// The plain modifiers of the flags; never Fn, and Caps Lock is ignored.
constexpr ModifierSet normalizedModifiers(std::uint64_t eventFlags) {
  ModifierSet modifiers;
  for (const auto modifier :
       {ModifierKey::control, ModifierKey::option, ModifierKey::shift, ModifierKey::command}) {
    if ((eventFlags & modifier_flags::of(modifier)) == modifier_flags::of(modifier))
      modifiers.insert(modifier);
  }
  return modifiers;
}

constexpr std::int64_t kFirstSidedCode = 54;
constexpr std::int64_t kEscape = 53;

// Gives each sided modifier key its own bit, so left and right stay distinct: code 54 is bit 0, 56
// is bit 2 and 60 is bit 6. The code must lie between 54 and 69 to fit 16 bits; for event codes,
// callers check sidedModifierKind first.
constexpr std::uint16_t sidedBit(std::int64_t code) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(code - kFirstSidedCode));
}

}  // namespace

ShortcutMonitor::ShortcutMonitor(const BindingTable& table, TriggerCallback onTrigger,
                                 KeyboardTapFactory makeTap, Scheduler& scheduler,
                                 const Clock& clock)
    : onTrigger_(std::move(onTrigger)),
      makeTap_(std::move(makeTap)),
      scheduler_(scheduler),
      clock_(clock) {
  // Prepares the lookups only; no tap exists until start.
  apply(table);
}

ShortcutMonitor::~ShortcutMonitor() {
  stop();
}

// ---- lifecycle ------------------------------------------------------------------------------

void ShortcutMonitor::apply(const BindingTable& table) {
  // An equal table returns early, so applying it again does not disturb a gesture in progress.
  if (appliedBindings_ == table)
    return;
  appliedBindings_ = table;
  fnAloneIntent_.reset();
  fnShiftIntent_.reset();
  fnSpaceIntent_.reset();
  keyedBindings_.clear();
  cleanReleaseBindings_.clear();
  for (const auto intent : wireValues<ShortcutIntent>()) {
    const auto& chord = table[intent].chord;
    if (!chord)
      continue;
    switch (chord->kind()) {
      case ChordKind::modifierOnly:
        if (*chord == Chord::fnAlone())
          fnAloneIntent_ = intent;
        else if (*chord == Chord::fnShift())
          fnShiftIntent_ = intent;
        break;
      case ChordKind::singleModifier:
      case ChordKind::modifierCombo:
        cleanReleaseBindings_.emplace_back(*chord, intent);
        break;
      case ChordKind::keyed:
        keyedBindings_.emplace_back(*chord, intent);
        // Fn with Space is kept in both places: keyedBindings_ serves a Space pressed while Fn is
        // held, and fnSpaceIntent_ serves the roll-over cases. The first intent in wire order
        // wins.
        if (*chord == Chord::fnSpace() && !fnSpaceIntent_)
          fnSpaceIntent_ = intent;
        break;
    }
  }
  fnMachineryActive_ = table.involvesFn();

  // Keys held across the change must not complete a gesture of the new table, so a held Fn counts
  // as used and held modifiers are forgotten. swallowedKeyDowns_ is kept, because the key-up of a
  // swallowed key must still be swallowed.
  suppressCurrentFnPress();
  spaceDownAt_.reset();
  closeModifierSession();
  heldModifierKeys_ = 0;
}

void ShortcutMonitor::start() {
  // A repeated start only checks the existing tap and does not open another warm-up.
  if (tap_) {
    ensureHealthy();
    return;
  }
  tap_ = makeTap_ ? makeTap_(*this) : nullptr;
  // Without a factory or a tap the monitor stays stopped, and a later start tries again.
  if (!tap_) {
    isRunning_ = false;
    return;
  }
  tap_->enable();
  isRunning_ = true;

  isWarmingUp_ = true;
  warmUp_.arm(scheduler_.after(kWarmUp, [this] { isWarmingUp_ = false; }));
  // A tap that cannot report its own loss has to be polled.
  if (!tap_->reportsLoss())
    watchdog_.arm(scheduler_.periodic(kWatchdogPeriod, [this] { ensureHealthy(); }));
}

void ShortcutMonitor::stop() {
  // An open capture is dropped silently; its outcome callback is not called.
  endCapture();
  tap_.reset();
  watchdog_.cancel();
  warmUp_.cancel();
  pendingSinglePress_.cancel();
  resetGestureState();
  isWarmingUp_ = false;
  isRunning_ = false;
}

bool ShortcutMonitor::ensureHealthy() {
  if (!tap_) {
    isRunning_ = false;
    return false;
  }
  if (!tap_->isEnabled()) {
    logger_.warning(
        QStringLiteral("Lumeth ShortcutMonitor watchdog re-enabling disabled event tap"));
    // Releases may have gone unseen while the tap was disabled, so tracked keys are forgotten
    // before events flow again.
    resetGestureState();
    tap_->enable();
  }
  // Read back from the tap, since enabling it may not have worked.
  isRunning_ = tap_->isEnabled();
  return isRunning_;
}

// ---- events ---------------------------------------------------------------------------------

KeyEventVerdict ShortcutMonitor::handleKeyEvent(const KeyEvent& event) {
  // Handled before the capture check, and resetGestureState leaves the capture fields alone, so an
  // open capture survives a tap reset.
  if (event.type == KeyEventType::tapReset) {
    resetGestureState();
    if (tap_) {
      tap_->enable();
      isRunning_ = tap_->isEnabled();
      // Loss is reported only when enabling again has failed.
      if (!isRunning_ && tap_->reportsLoss() && onLoss_)
        onLoss_();
    }
    return KeyEventVerdict::pass;
  }
  // The application's own keystrokes change nothing and fire nothing.
  if (event.isOwn)
    return KeyEventVerdict::pass;
  if (isCapturing())
    return handleCapture(event);
  switch (event.type) {
    case KeyEventType::keyDown:
      return keyDown(event);
    case KeyEventType::keyUp:
      return keyUp(event);
    case KeyEventType::flagsChanged:
      return flagsChanged(event);
    case KeyEventType::tapReset:
      break;
  }
  return KeyEventVerdict::pass;
}

void ShortcutMonitor::handlePointerEvent(const PointerEvent& event) {
  if (isCapturing()) {
    // A click elsewhere means the user gave up.
    reportCaptureEvent(ShortcutCaptureEventKind::cancelled, 0, 0, false);
    finishCapture(ShortcutCaptureCancelled{});
    return;
  }
  // Momentum scrolling continues after the fingers have lifted, so it does not count as an action
  // made while modifiers are held.
  if (!event.isMomentumScroll)
    registerPointerInterruption();
}

void ShortcutMonitor::registerPointerInterruption() {
  // A click while Fn is held leaves Fn alone untouched: only clean-release sessions care.
  if (modifierSessionActive_)
    modifierSessionInterrupted_ = true;
}

// The order of the tests matters: a special case must be taken before the general rule at the end,
// where another key spoils the Fn press. Key-downs swallowed for a chord are recorded with
// addSwallowed, so that their repeats and key-up are swallowed too; otherwise the application
// would see a release without a press.
KeyEventVerdict ShortcutMonitor::keyDown(const KeyEvent& event) {
  const std::int64_t code = event.keyCode;
  const bool fnFlag = (event.flags & flags::secondaryFn) != 0;
  const bool pending = isPending();

  if (code == kFnCompanionKey && !fnFlag && !isFnDown_ && pending) {
    addSwallowed(code);
    return KeyEventVerdict::swallow;
  }
  // Lets flagsChanged recognise Space pressed just before Fn. Repeats do not move the time, so a
  // Space held for long falls out of the window.
  if (code == kSpace && !event.isRepeat)
    spaceDownAt_ = uptime();
  // Command with C must not fire a binding on Command alone when Command is released. Modifier
  // keys, Caps Lock and Fn are left to updateModifierSession.
  if (modifierSessionActive_ && !sidedModifierKind(code) && code != kCapsLock && code != kFn)
    modifierSessionInterrupted_ = true;

  // A repeat never triggers; it shares the fate of its first key-down.
  if (event.isRepeat) {
    if (fnMachineryActive_ && ((fnFlag && isNavigationKey(code)) || isFnDown_ || pending))
      suppressCurrentFnPress();
    return isSwallowed(code) ? KeyEventVerdict::swallow : KeyEventVerdict::pass;
  }

  // Space within the roll-over window after an Fn release: Fn with Space.
  if (code == kSpace && !fnFlag && !isFnDown_ && pending &&
      normalizedModifiers(event.flags).isEmpty() && fnSpaceIntent_) {
    resolvePendingFnChord(*fnSpaceIntent_);
    addSwallowed(code);
    return KeyEventVerdict::swallow;
  }

  if (const auto intent = keyedIntent(code, event.flags)) {
    addSwallowed(code);
    // Fn with Space goes through trigger, which allows one firing per Fn press: a second Space
    // under the same held Fn is swallowed without firing. Other keyed chords have no such limit,
    // but they spoil the Fn press so that its release does not fire as well.
    if (code == kSpace && (fnFlag || isFnDown_) && intent == fnSpaceIntent_) {
      trigger(*intent);
    } else {
      suppressCurrentFnPress();
      triggerKeyed(*intent);
    }
    return KeyEventVerdict::swallow;
  }

  // With no Fn chord bound, Fn events reach the system untouched.
  if (!fnMachineryActive_)
    return KeyEventVerdict::pass;
  if (code == kFn) {
    updateFnState(true, (event.flags & flags::shift) != 0);
    return KeyEventVerdict::swallow;
  }
  // Another key used with Fn, or typed while Fn alone is pending, means that Fn alone was not
  // intended. The key itself still passes.
  if ((fnFlag && isNavigationKey(code)) || isFnDown_ || pending)
    suppressCurrentFnPress();
  return KeyEventVerdict::pass;
}

KeyEventVerdict ShortcutMonitor::keyUp(const KeyEvent& event) {
  const std::int64_t code = event.keyCode;
  const bool fnFlag = (event.flags & flags::secondaryFn) != 0;

  if (code == kSpace)
    spaceDownAt_.reset();
  // Comes before the Fn check, because chords without Fn swallow key-downs as well.
  if (takeSwallowed(code))
    return KeyEventVerdict::swallow;
  if (!fnMachineryActive_)
    return KeyEventVerdict::pass;
  if (code == kFn) {
    updateFnState(false, (event.flags & flags::shift) != 0);
    return KeyEventVerdict::swallow;
  }
  // Releasing an ordinary key leaves the Fn press intact, so a key that went down before Fn does
  // not spoil it.
  if (isNavigationKey(code) && (fnFlag || isFnDown_ || isPending()))
    suppressCurrentFnPress();
  return KeyEventVerdict::pass;
}

KeyEventVerdict ShortcutMonitor::flagsChanged(const KeyEvent& event) {
  const std::int64_t code = event.keyCode;
  const bool fnFlag = (event.flags & flags::secondaryFn) != 0;
  const bool shiftFlag = (event.flags & flags::shift) != 0;
  const bool isFnKey = code == kFn;

  // Runs before the Fn check so that clean-release chords work without an Fn binding.
  updateModifierSession(code, event.flags, fnFlag || isFnKey || isFnDown_);
  if (!fnMachineryActive_)
    return KeyEventVerdict::pass;

  bool wasDown = isFnDown_;
  bool down = false;
  // Works out whether Fn is down after this event from the flag, the key code and the tracked
  // state, since no single one of them settles every case.
  if (fnFlag || wasDown || isFnKey) {
    if (log_root::isLoggable(LogLevel::fine)) {
      logger_.fine(QStringLiteral("Lumeth FnEvent type=flagsChanged keyCode=%1 fnFlag=%2 "
                                  "shift=%3 tracked=%4")
                       .arg(code)
                       .arg(fnFlag ? 1 : 0)
                       .arg(shiftFlag ? 1 : 0)
                       .arg(wasDown ? 1 : 0));
    }
    if (fnFlag) {
      if (code == 0 || isFnKey) {
        const Uptime now = uptime();
        // A further Fn-down event at least kMissedFnUp after the last one means that the release
        // was lost. Without the reset, updateFnState would take the new press for the old one
        // still held.
        if (isFnDown_ && lastFnDownEventAt_ && now - *lastFnDownEventAt_ >= kMissedFnUp) {
          resetGestureState();
          logger_.info(QStringLiteral("Lumeth ShortcutMonitor recovered a missed Fn-up event"));
        }
        // Set after the possible reset, which clears this time; wasDown is read again below for
        // the same reason.
        lastFnDownEventAt_ = now;
      }
      wasDown = isFnDown_;
      down = true;
    } else if (isFnKey) {
      down = !wasDown;  // an Fn flag event without the flag toggles the tracked state
    } else {
      // With the flag gone, only a Shift press keeps a tracked Fn down. Another modifier change
      // ends the press, which also catches a release that had no event of its own.
      down = isShiftKey(code) && shiftFlag ? wasDown : false;
    }
  }

  // Shift within the roll-over window after an Fn release: Fn with Shift.
  if (isShiftKey(code) && shiftFlag && !wasDown && isPending()) {
    if (fnShiftIntent_) {
      resolvePendingFnChord(*fnShiftIntent_);
      return KeyEventVerdict::swallow;
    }
    // Without an Fn with Shift binding, this Shift cancels the pending Fn alone and is then
    // treated as an ordinary modifier change.
    suppressCurrentFnPress();
  }

  // Must run before the Space test below: it makes the new press a candidate for Fn alone, and
  // trigger then withdraws that and marks the press as used.
  updateFnState(down, shiftFlag);
  if (!down)
    return wasDown ? KeyEventVerdict::swallow : KeyEventVerdict::pass;

  // Space pressed first and Fn within the window: Fn with Space.
  if (!wasDown && spaceDownAt_ && uptime() - *spaceDownAt_ <= kFnAloneDelay &&
      normalizedModifiers(event.flags).isEmpty() && fnSpaceIntent_)
    trigger(*fnSpaceIntent_);
  return KeyEventVerdict::swallow;
}

// ---- the Fn family --------------------------------------------------------------------------

void ShortcutMonitor::updateFnState(bool fnDown, bool shiftDown) {
  if (fnDown) {
    if (isFnDown_) {
      // While Fn is held, a further down event matters only if Shift has joined.
      if (shiftDown)
        fnShiftStep();
      return;
    }
    // A second press inside the window fires the first press's Fn alone at once.
    if (isPending() && fnAloneIntent_) {
      // Cancelled before firing, so the timer cannot deliver the same press twice.
      pendingSinglePress_.cancel();
      fireFnIntent(*fnAloneIntent_);
    }
    isFnDown_ = true;
    if (!shiftDown) {
      // A press begun during warm-up never becomes Fn alone, even if it is released afterwards.
      isSinglePressCandidate_ = !isWarmingUp_;
      return;
    }
    fnShiftStep();
    return;
  }

  // Only the release of a tracked press may become Fn alone: a candidate left over from a
  // press that a reset forgot must not fire on the next unrelated modifier change.
  const bool wasTracked = isFnDown_;
  // Copied before the fields are cleared, because the decision below needs the values of the press
  // that has just ended.
  const bool wasCandidate = isSinglePressCandidate_;
  const bool hadTriggered = didTriggerForCurrentFnDown_;
  isFnDown_ = false;
  didTriggerForCurrentFnDown_ = false;
  isSinglePressCandidate_ = false;
  lastFnDownEventAt_.reset();
  if (wasTracked && wasCandidate && !hadTriggered)
    scheduleFnAloneTriggerAfterRelease();
}

void ShortcutMonitor::fnShiftStep() {
  if (fnShiftIntent_)
    trigger(*fnShiftIntent_);
  else
    suppressCurrentFnPress();  // Fn held with Shift never becomes Fn alone
}

// Fn alone waits for kFnAloneDelay after the release. Within that time Space or Shift can still
// turn the gesture into a chord, and another key can cancel it.
void ShortcutMonitor::scheduleFnAloneTriggerAfterRelease() {
  pendingSinglePress_.cancel();
  if (isWarmingUp_ || !fnAloneIntent_)
    return;
  const ShortcutIntent intent = *fnAloneIntent_;
  pendingSinglePress_.arm(scheduler_.after(kFnAloneDelay, [this, intent] {
    pendingSinglePress_.cancel();
    fireFnIntent(intent);
  }));
}

void ShortcutMonitor::trigger(ShortcutIntent intent) {
  pendingSinglePress_.cancel();
  isSinglePressCandidate_ = false;
  // At most one Fn intent fires per tracked press; the mark is cleared when Fn is released.
  if (isWarmingUp_ || didTriggerForCurrentFnDown_)
    return;
  didTriggerForCurrentFnDown_ = true;
  fireFnIntent(intent);
}

void ShortcutMonitor::resolvePendingFnChord(ShortcutIntent intent) {
  pendingSinglePress_.cancel();
  isSinglePressCandidate_ = false;
  // Fn is already up here, so there is no press to mark as used. A mark left set would block the
  // next press, since pressing Fn does not clear it.
  didTriggerForCurrentFnDown_ = false;
  fireFnIntent(intent);
}

void ShortcutMonitor::suppressCurrentFnPress() {
  pendingSinglePress_.cancel();
  isSinglePressCandidate_ = false;
  // Marks only a press that is still held; its release clears the mark again.
  if (isFnDown_)
    didTriggerForCurrentFnDown_ = true;
}

void ShortcutMonitor::fireFnIntent(ShortcutIntent intent) {
  fire(intent, "fn-family");
}

void ShortcutMonitor::triggerKeyed(ShortcutIntent intent) {
  fire(intent, "keyed");
}

void ShortcutMonitor::fire(ShortcutIntent intent, const char* family) {
  // This check covers every family. A keyed chord pressed during warm-up is therefore swallowed by
  // keyDown yet delivers nothing.
  if (isWarmingUp_)
    return;
  if (log_root::isLoggable(LogLevel::info)) {
    logger_.info(QStringLiteral("Lumeth ShortcutTriggered intent=%1 chord=%2")
                     .arg(toWireName(intent), QLatin1String(family)));
  }
  if (onTrigger_)
    onTrigger_(intent, std::chrono::duration_cast<std::chrono::milliseconds>(uptime()).count());
}

// ---- clean-release chords -------------------------------------------------------------------

void ShortcutMonitor::updateModifierSession(std::int64_t keyCode, std::uint64_t eventFlags,
                                            bool fnInvolved) {
  // A session runs from the first modifier pressed to the last released, and the peak mask
  // collects the keys that took part. Left Command (55) sets bit 1 and left Option (58) bit 4, so
  // the peak is 18. Releasing Option leaves Command held and fires nothing; releasing Command then
  // looks up both.
  if (cleanReleaseBindings_.empty())
    return;
  const auto kind = sidedModifierKind(keyCode);
  if (!kind) {
    // Fn, Caps Lock or any other key code.
    if (modifierSessionActive_)
      modifierSessionInterrupted_ = true;
    return;
  }
  if (fnInvolved && modifierSessionActive_)
    modifierSessionInterrupted_ = true;

  const std::uint16_t bit = sidedBit(keyCode);
  const std::uint64_t mask = modifier_flags::of(*kind);
  // A flags event does not say whether a key went down or up. It is a press if the key was not
  // held and its modifier flag is on, otherwise a release. With both Shift keys down, releasing
  // one leaves the flag on, but its held bit reveals the release.
  if ((heldModifierKeys_ & bit) == 0 && (eventFlags & mask) == mask) {
    if (heldModifierKeys_ == 0) {
      modifierSessionActive_ = true;
      modifierSessionInterrupted_ = fnInvolved;
      peakModifierKeys_ = 0;
    }
    heldModifierKeys_ |= bit;
    peakModifierKeys_ |= bit;
    return;
  }

  heldModifierKeys_ &= static_cast<std::uint16_t>(~bit);
  if (heldModifierKeys_ != 0)
    return;
  // If a reset has closed the session in the meantime, the remaining releases find it inactive and
  // fire nothing.
  const bool mayFire = modifierSessionActive_ && !modifierSessionInterrupted_ && !isWarmingUp_;
  // Saved first because closing clears it. The session is closed before firing, so the callback
  // runs with no session open.
  const std::uint16_t peak = peakModifierKeys_;
  closeModifierSession();
  if (!mayFire)
    return;
  if (const auto intent = cleanReleaseIntent(peak))
    fire(*intent, "clean-release");
}

void ShortcutMonitor::closeModifierSession() {
  modifierSessionActive_ = false;
  modifierSessionInterrupted_ = false;
  peakModifierKeys_ = 0;
}

std::optional<ShortcutIntent> ShortcutMonitor::cleanReleaseIntent(std::uint16_t peak) const {
  const int count = std::popcount(peak);
  if (count == 0)
    return std::nullopt;
  if (count == 1) {
    // Turns the bit back into a key code: a peak of 4 has two trailing zeros, giving 56. A single
    // modifier is thus matched by side.
    const std::int64_t code = kFirstSidedCode + std::countr_zero(peak);
    for (const auto& [chord, intent] : cleanReleaseBindings_) {
      if (chord.kind() == ChordKind::singleModifier && chord.keyCode() == code)
        return intent;
    }
    return std::nullopt;
  }
  // Each side's key counts as its plain modifier; both sides of one modifier never match.
  ModifierSet kinds;
  // Clears the lowest set bit on each pass: 18 becomes 16, then 0.
  for (std::uint16_t rest = peak; rest != 0; rest &= static_cast<std::uint16_t>(rest - 1)) {
    if (const auto kind = sidedModifierKind(kFirstSidedCode + std::countr_zero(rest)))
      kinds.insert(*kind);
  }
  // Left and right Command give a count of 2 but one kind, so they match nothing.
  if (kinds.size() != count)
    return std::nullopt;
  for (const auto& [chord, intent] : cleanReleaseBindings_) {
    if (chord.kind() == ChordKind::modifierCombo && chord.modifiers() == kinds)
      return intent;
  }
  return std::nullopt;
}

// ---- capture --------------------------------------------------------------------------------

void ShortcutMonitor::beginCapture(CaptureOutcomeCallback onOutcome, CaptureEventCallback onEvent) {
  // A capture already open is replaced without an outcome being reported.
  endCapture();
  // Keys held at this moment must not fire a shortcut when they are released after the capture.
  suppressCurrentFnPress();
  spaceDownAt_.reset();
  closeModifierSession();
  heldModifierKeys_ = 0;
  captureOutcome_ = std::move(onOutcome);
  captureEvent_ = std::move(onEvent);
}

// Clears without notifying anyone; a caller that owes an outcome moves the callback out first, as
// finishCapture does.
void ShortcutMonitor::endCapture() {
  captureOutcome_ = nullptr;
  captureEvent_ = nullptr;
  captureHeldModifiers_ = 0;
  capturePeakModifiers_ = 0;
  captureFnDown_ = false;
  captureSawFn_ = false;
}

void ShortcutMonitor::reportCaptureEvent(ShortcutCaptureEventKind kind, std::int64_t keyCode,
                                         std::uint64_t eventFlags, bool isRepeat) {
  if (!captureEvent_)
    return;
  ShortcutCaptureEvent event{kind, std::nullopt, {}, isRepeat};
  if (kind != ShortcutCaptureEventKind::cancelled) {
    event.key = PhysicalKey{keyCode};
    event.modifiers = normalizedModifiers(eventFlags);
  }
  captureEvent_(event);
}

void ShortcutMonitor::finishCapture(const ShortcutCaptureOutcome& outcome) {
  // The capture ends before anyone hears of it, so a callback may begin the next one.
  CaptureOutcomeCallback onOutcome = std::move(captureOutcome_);
  endCapture();
  if (onOutcome)
    onOutcome(outcome);
}

// An ordinary key-down settles the chord at once, while modifiers alone settle when the last one
// is released. The verdict is swallow throughout, so typing during a capture does not reach the
// application.
KeyEventVerdict ShortcutMonitor::handleCapture(const KeyEvent& event) {
  const std::int64_t code = event.keyCode;
  switch (event.type) {
    case KeyEventType::keyDown: {
      const bool isModifierCode = PhysicalKey::isModifierVirtualKeyCode(code);
      if (event.isRepeat) {
        // Repeats are reported to the listener but never settle a chord.
        if (code != kEscape && code != kFn && !isModifierCode)
          reportCaptureEvent(ShortcutCaptureEventKind::keyDown, code, event.flags, true);
        break;
      }
      if (code == kEscape) {
        addSwallowed(code);  // its key-up must not reach the application after capture
        reportCaptureEvent(ShortcutCaptureEventKind::cancelled, 0, 0, false);
        finishCapture(ShortcutCaptureCancelled{});
        break;
      }
      if (code == kFn) {
        captureFnDown_ = true;
        captureSawFn_ = true;
        break;
      }
      if (!isModifierCode)
        reportCaptureEvent(ShortcutCaptureEventKind::keyDown, code, event.flags, false);
      // Modifiers are tracked through captureFlagsChanged; their key-down settles nothing.
      if (sidedModifierKind(code) || code == kCapsLock)
        break;
      addSwallowed(code);
      const ModifierSet modifiers = normalizedModifiers(event.flags);
      // Plain Space is the only key accepted while Fn is held.
      if (captureFnDown_) {
        if (code == kSpace && modifiers.isEmpty())
          finishCapture(Chord::fnSpace());
        else
          finishCapture(
              ShortcutValidationError::of(ShortcutValidationErrorKind::unsupportedFnCombination));
        break;
      }
      // The chord is not checked against a policy here: A without modifiers is delivered as a
      // chord too, and judging it is left to the receiver.
      finishCapture(Chord::keyed(code, modifiers));
      break;
    }
    case KeyEventType::keyUp:
      reportCaptureEvent(ShortcutCaptureEventKind::keyUp, code, event.flags, false);
      takeSwallowed(code);
      if (code == kFn) {
        captureFnDown_ = false;
        commitCaptureIfComplete();
      }
      break;
    case KeyEventType::flagsChanged:
      captureFlagsChanged(event);
      break;
    case KeyEventType::tapReset:
      break;
  }
  return KeyEventVerdict::swallow;
}

void ShortcutMonitor::captureFlagsChanged(const KeyEvent& event) {
  const std::int64_t code = event.keyCode;
  const bool fnFlag = (event.flags & flags::secondaryFn) != 0;
  reportCaptureEvent(ShortcutCaptureEventKind::modifierChange, code, event.flags, false);
  if (code == kFn) {
    captureFnDown_ = fnFlag;
    if (fnFlag)
      captureSawFn_ = true;
    else
      commitCaptureIfComplete();
    return;
  }
  if (code == kCapsLock) {
    finishCapture(ShortcutValidationError::of(ShortcutValidationErrorKind::unsupportedKey));
    return;
  }
  // Key code 0 in a flags event is taken as an Fn change, as in flagsChanged, and the flag tells
  // its direction.
  if (code == 0) {
    if (fnFlag) {
      captureFnDown_ = true;
      captureSawFn_ = true;
    } else if (captureFnDown_) {
      captureFnDown_ = false;
      commitCaptureIfComplete();
    }
    return;
  }
  const auto kind = sidedModifierKind(code);
  if (!kind)
    return;
  const std::uint16_t bit = sidedBit(code);
  const std::uint64_t mask = modifier_flags::of(*kind);
  // The same press-or-release rule as in updateModifierSession, with the test turned round.
  if ((captureHeldModifiers_ & bit) != 0 || (event.flags & mask) != mask) {
    captureHeldModifiers_ &= static_cast<std::uint16_t>(~bit);
    commitCaptureIfComplete();
    return;
  }
  captureHeldModifiers_ |= bit;
  // The peak keeps keys already released, so fingers lifted one after another still give the full
  // chord.
  capturePeakModifiers_ |= bit;
}

void ShortcutMonitor::commitCaptureIfComplete() {
  // The capture may already have been ended by the event callback, and a chord is complete only
  // when nothing is held any more.
  if (!isCapturing() || captureHeldModifiers_ != 0 || captureFnDown_)
    return;
  const std::uint16_t peak = capturePeakModifiers_;
  if (captureSawFn_) {
    // Bits 2 and 6 make 68. Either Shift key, or both, counts as Fn with Shift; a bit outside this
    // mask makes the combination unsupported.
    constexpr std::uint16_t shiftKeys = sidedBit(56) | sidedBit(60);
    if (peak == 0)
      finishCapture(Chord::fnAlone());
    else if ((peak & ~shiftKeys) == 0)
      finishCapture(Chord::fnShift());
    else
      finishCapture(
          ShortcutValidationError::of(ShortcutValidationErrorKind::unsupportedFnCombination));
    return;
  }
  const int count = std::popcount(peak);
  // Happens when a modifier held since before the capture is released; the capture goes on
  // waiting.
  if (count == 0)
    return;
  if (count == 1) {
    finishCapture(Chord::singleModifier(kFirstSidedCode + std::countr_zero(peak)));
    return;
  }
  ModifierSet kinds;
  for (std::uint16_t rest = peak; rest != 0; rest &= static_cast<std::uint16_t>(rest - 1)) {
    if (const auto kind = sidedModifierKind(kFirstSidedCode + std::countr_zero(rest)))
      kinds.insert(*kind);
  }
  // Left and right Option give a count of 2 but one kind, hence the error. Left Command with right
  // Option gives two kinds and becomes a combination.
  if (kinds.size() != count)
    finishCapture(ShortcutValidationError::of(ShortcutValidationErrorKind::leftRightMixed));
  else
    finishCapture(Chord::modifierCombo(kinds));
}

// ---- shared state ---------------------------------------------------------------------------

std::optional<ShortcutIntent> ShortcutMonitor::keyedIntent(std::int64_t keyCode,
                                                           std::uint64_t eventFlags) const {
  if (keyedBindings_.empty())
    return std::nullopt;
  ModifierSet modifiers = normalizedModifiers(eventFlags);
  // The Fn flag only counts for Space.
  if (keyCode == kSpace && (isFnDown_ || (eventFlags & flags::secondaryFn) != 0))
    modifiers.insert(ModifierKey::fn);
  // Modifiers must match exactly: a binding on Command with K does not fire when Shift is held as
  // well.
  for (const auto& [chord, intent] : keyedBindings_) {
    if (chord.keyCode() == keyCode && chord.modifiers() == modifiers)
      return intent;
  }
  return std::nullopt;
}

// isSinglePressCandidate_ is not cleared here; updateFnState ignores it on the release of an
// untracked press.
void ShortcutMonitor::resetGestureState() {
  pendingSinglePress_.cancel();
  spaceDownAt_.reset();
  isFnDown_ = false;
  didTriggerForCurrentFnDown_ = false;
  lastFnDownEventAt_.reset();
  // A stale entry would swallow the key-up of a later ordinary press whose key-down had passed,
  // leaving the application with a key that seems stuck.
  swallowedKeyDowns_.clear();
  closeModifierSession();
  heldModifierKeys_ = 0;
}

ShortcutMonitor::Uptime ShortcutMonitor::uptime() const {
  return clock_.monotonic();
}

bool ShortcutMonitor::isSwallowed(std::int64_t keyCode) const {
  return std::find(swallowedKeyDowns_.begin(), swallowedKeyDowns_.end(), keyCode) !=
         swallowedKeyDowns_.end();
}

void ShortcutMonitor::addSwallowed(std::int64_t keyCode) {
  // Each key is listed once, so a single takeSwallowed removes it completely.
  if (!isSwallowed(keyCode))
    swallowedKeyDowns_.push_back(keyCode);
}

bool ShortcutMonitor::takeSwallowed(std::int64_t keyCode) {
  const auto found = std::find(swallowedKeyDowns_.begin(), swallowedKeyDowns_.end(), keyCode);
  if (found == swallowedKeyDowns_.end())
    return false;
  // The entry is used up, so one swallowed key-down accounts for one swallowed key-up.
  swallowedKeyDowns_.erase(found);
  return true;
}

}  // namespace orvane::platform

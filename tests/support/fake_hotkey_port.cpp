/*
 * Runs the hot-key port in memory. apply() turns bindings into a plan, gets answers for the chords
 * to register and combines the two into results; presses go through the trigger filter before they
 * are emitted. Capture is one flag that startCapture() sets and endCapture() clears, so
 * captureEnded() is emitted once per capture, whichever way it ends.
 */
#include "tests/support/fake_hotkey_port.h"

#include "core/src/shortcuts/default_key_label.h"

namespace orvane::test {

QCoro::Task<QList<HotkeyRegistrationResult>> FakeHotkeyPort::apply(QList<HotkeyBinding> bindings) {
  applied.append(bindings);
  filter_.reset();
  const auto plan = HotkeyApplyRules::plan(bindings, refuseLocally);
  co_await applyOutcome.pass();
  // Set after the wait, so if applyOutcome throws, `registered` keeps the earlier chords although
  // the filter was already reset.
  registered = plan.toRegister;
  QList<HotkeyRegistrationResult> answered;
  if (platform) {
    answered = platform(plan.toRegister);
  } else {
    for (const auto& binding : plan.toRegister)
      answered.append(
          {binding.intent, HotkeyRegistrationStatus::registered, std::nullopt, std::nullopt});
  }
  co_return HotkeyApplyRules::results(plan, answered);
}

QCoro::Task<void> FakeHotkeyPort::clear() {
  ++clearCalls;
  filter_.reset();
  co_await clearOutcome.pass();
  registered.clear();
}

QCoro::Task<HotkeyHealth> FakeHotkeyPort::health() {
  ++healthCalls;
  co_return co_await healthAnswers.next();
}

void FakeHotkeyPort::startCapture() {
  ++startCaptureCalls;
  if (capturing_)
    return;
  capturing_ = true;
  // std::exchange takes the error out, so it fails a single start. capturing_ is still true while
  // captureFailed is handled, and captureEnded follows it.
  if (const auto error = std::exchange(startCaptureError, std::nullopt)) {
    emit captureFailed(*error);
    endCapture();
  }
}

QCoro::Task<void> FakeHotkeyPort::stopCapture() {
  ++stopCaptureCalls;
  // Done before the wait, so captureEnded() goes out even if the outcome then fails.
  endCapture();
  co_await stopCaptureOutcome.pass();
}

QCoro::Task<QString> FakeHotkeyPort::labelForKey(QString key) {
  labelRequests.append(key);
  QString label;
  try {
    co_await labelOutcome.pass();
    // A label made only of spaces trims to empty and gets the built-in one as well.
    label = labels.value(key).trimmed();
  } catch (const std::exception&) {
    label.clear();  // a failed lookup falls back like an empty answer
  }
  co_return label.isEmpty() ? defaultKeyLabel(key) : label;
}

bool FakeHotkeyPort::pressShortcut(const HotkeyTrigger& trigger) {
  if (!filter_.accept(trigger))
    return false;
  emit triggered(trigger);
  return true;
}

void FakeHotkeyPort::emitHealth(const HotkeyHealth& next) {
  emit healthChanged(next);
}

void FakeHotkeyPort::emitCaptureEvent(const HotkeyCaptureEvent& event) {
  if (!capturing_)
    return;
  emit captureEvent(event);
  // Checked after the event was emitted, so listeners receive `cancelled` first and captureEnded()
  // second.
  if (event.kind == HotkeyCaptureEventKind::cancelled)
    endCapture();
}

void FakeHotkeyPort::endCapture() {
  if (!capturing_)
    return;
  capturing_ = false;
  emit captureEnded();
}

}  // namespace orvane::test

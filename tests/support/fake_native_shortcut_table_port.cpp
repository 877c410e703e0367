/*
 * Keeps a shortcut table in memory and serves the port's calls from it. Each request is counted or
 * listed before anything is awaited, so it can be seen while its answer is pending. Changing the
 * table through setChordRef() or resetToDefaults() emits nothing; `changed` comes from
 * emitChanged() alone.
 */
#include "tests/support/fake_native_shortcut_table_port.h"

namespace orvane::test {

QCoro::Task<NativeShortcutState> FakeNativeShortcutTablePort::read() {
  ++readCalls;
  co_await readOutcome.pass();
  co_return NativeShortcutState(state);  // a copy: see FakeAnswers::next
}

QCoro::Task<NativeSetChordResult> FakeNativeShortcutTablePort::setChordRef(
    ShortcutIntent intent, std::optional<QString> ref) {
  setChordRefCalls.append({intent, ref});
  // A named function object: GCC 12 destroys a temporary argument of a coroutine called in a
  // co_await expression twice, which would release the captured text once too often.
  auto apply = [this, intent, ref] {
    // The binding is copied, altered and put back so that its other fields survive. An empty `ref`
    // is stored as it is, which clears the chord.
    auto binding = state[intent];
    binding.ref = ref;
    state.bindings[intent] = binding;
    return NativeSetChordResult{true, state, std::nullopt, {}};
  };
  co_return co_await setChordRefAnswers.next(std::move(apply));
}

QCoro::Task<NativeShortcutState> FakeNativeShortcutTablePort::resetToDefaults() {
  ++resetCalls;
  co_return co_await resetAnswers.next([this] {
    state = defaults;
    return state;
  });
}

QCoro::Task<QList<NativePresetOption>> FakeNativeShortcutTablePort::presetOptions(
    ShortcutIntent intent) {
  presetOptionRequests.append(intent);
  co_await presetOptionsOutcome.pass();
  // Uses find() because operator[] would insert an entry for an unknown intent. Such an intent
  // answers an empty list.
  const auto found = presets.find(intent);
  co_return found == presets.end() ? QList<NativePresetOption>{} : found->second;
}

QCoro::Task<void> FakeNativeShortcutTablePort::beginCapture(ShortcutIntent intent) {
  beganCaptures.append(intent);
  co_await beginCaptureOutcome.pass();
}

QCoro::Task<void> FakeNativeShortcutTablePort::endCapture() {
  ++endCaptureCalls;
  co_await endCaptureOutcome.pass();
}

void FakeNativeShortcutTablePort::emitChanged(const NativeShortcutState& next) {
  // Replaced before the signal, so a slot that looks at the table finds the new one.
  state = next;
  emit changed(state);
}

void FakeNativeShortcutTablePort::emitCaptureEvent(const NativeCaptureEvent& event) {
  emit captureEvent(event);
}

}  // namespace orvane::test

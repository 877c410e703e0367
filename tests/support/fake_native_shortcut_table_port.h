#pragma once

#include <QList>
#include <map>
#include <optional>
#include <utility>

#include "core/src/ports/native_shortcut_table_port.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// An in-memory native shortcut table. `state` is the table: setChordRef() binds the ref in it
// and answers applied, resetToDefaults() replaces it with `defaults`, unless answers are
// scripted. emitChanged() and emitCaptureEvent() play the native side's events.
class FakeNativeShortcutTablePort final : public NativeShortcutTablePort {
 public:
  QCoro::Task<NativeShortcutState> read() override;
  QCoro::Task<NativeSetChordResult> setChordRef(ShortcutIntent intent,
                                                std::optional<QString> ref) override;
  QCoro::Task<NativeShortcutState> resetToDefaults() override;
  QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent intent) override;
  QCoro::Task<void> beginCapture(ShortcutIntent intent) override;
  QCoro::Task<void> endCapture() override;

  // The native side changed the table to `next`.
  void emitChanged(const NativeShortcutState& next);
  void emitCaptureEvent(const NativeCaptureEvent& event);

  NativeShortcutState state;
  NativeShortcutState defaults;
  std::map<ShortcutIntent, QList<NativePresetOption>> presets;

  FakeOutcome readOutcome;
  FakeAnswers<NativeSetChordResult> setChordRefAnswers;
  FakeAnswers<NativeShortcutState> resetAnswers;
  FakeOutcome presetOptionsOutcome;
  FakeOutcome beginCaptureOutcome;
  FakeOutcome endCaptureOutcome;

  int readCalls = 0;
  QList<std::pair<ShortcutIntent, std::optional<QString>>> setChordRefCalls;
  int resetCalls = 0;
  QList<ShortcutIntent> presetOptionRequests;
  QList<ShortcutIntent> beganCaptures;
  int endCaptureCalls = 0;
};

}  // namespace orvane::test

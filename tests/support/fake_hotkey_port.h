#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/src/ports/hotkey_apply_rules.h"
#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/hotkey_trigger_filter.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// An in-memory hot-key service that follows the port's rules: apply() refuses unregistrable
// chords locally (unless `refuseLocally` is off) and asks `platform` for the rest (by default
// every chord registers); triggers pass the repeat filter, which apply() and clear() reset.
class FakeHotkeyPort final : public HotkeyPort {
 public:
  using Platform =
      std::function<QList<HotkeyRegistrationResult>(const QList<HotkeyBinding>& toRegister)>;

  QCoro::Task<QList<HotkeyRegistrationResult>> apply(QList<HotkeyBinding> bindings) override;
  QCoro::Task<void> clear() override;
  QCoro::Task<HotkeyHealth> health() override;
  void startCapture() override;
  QCoro::Task<void> stopCapture() override;
  QCoro::Task<QString> labelForKey(QString key) override;

  // A press reported by the platform; answers whether it passed the repeat filter and was
  // emitted.
  bool pressShortcut(const HotkeyTrigger& trigger);
  void emitHealth(const HotkeyHealth& next);
  // A raw key event of the open capture (ignored when none is open); `cancelled` ends it.
  void emitCaptureEvent(const HotkeyCaptureEvent& event);
  bool isCapturing() const { return capturing_; }

  bool refuseLocally = true;
  Platform platform;  // empty: every chord sent registers
  // The chords the platform holds after the last apply() or clear().
  QList<HotkeyBinding> registered;
  FakeAnswers<HotkeyHealth> healthAnswers;
  // The native label of each key; a key without one (or an empty one) gets the built-in label.
  QMap<QString, QString> labels;
  // When set, the next startCapture() fails with this error text.
  std::optional<QString> startCaptureError;

  FakeOutcome applyOutcome;
  FakeOutcome clearOutcome;
  FakeOutcome stopCaptureOutcome;
  FakeOutcome labelOutcome;

  QList<QList<HotkeyBinding>> applied;
  int clearCalls = 0;
  int healthCalls = 0;
  int startCaptureCalls = 0;
  int stopCaptureCalls = 0;
  QStringList labelRequests;

 private:
  void endCapture();

  HotkeyTriggerFilter filter_;
  bool capturing_ = false;
};

}  // namespace orvane::test

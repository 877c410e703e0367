#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <map>

#include "core/src/ports/hotkey_capture_event.h"
#include "core/src/ports/hotkey_registration_result.h"
#include "core/src/shortcuts/hotkey_binding.h"
#include "core/src/shortcuts/hotkey_trigger.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// Per intent: its shortcut is registered and working.
using HotkeyHealth = std::map<ShortcutIntent, bool>;

// Global shortcuts registered by the application, used when the application owns the binding
// table. Implementations share the contract's pure rules through HotkeyApplyRules,
// HotkeyTriggerFilter and defaultKeyLabel.
class HotkeyPort : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Registers the bindings and answers one result per distinct intent, in the order of the
  // bindings given (only an intent's first binding counts). An empty or blank key is refused
  // with `unsupportedShape` "empty_key", a chord without modifiers (other than "AltRight"
  // alone) with `unsupportedShape` "modifier_required"; an intent the platform answers nothing
  // for gets `unknownFailure` "missing_result".
  virtual QCoro::Task<QList<HotkeyRegistrationResult>> apply(QList<HotkeyBinding> bindings) = 0;
  // Unregisters everything.
  virtual QCoro::Task<void> clear() = 0;

  virtual QCoro::Task<HotkeyHealth> health() = 0;

  // Opens a raw key capture: events arrive on captureEvent() until stopCapture(), a
  // `cancelled` event or a failed start (captureFailed()); captureEnded() marks the end.
  // Starting while a capture is open keeps that capture.
  virtual void startCapture() = 0;
  virtual QCoro::Task<void> stopCapture() = 0;

  // The user-facing label of a key, never empty: an empty answer or a failure gives
  // defaultKeyLabel(key).
  virtual QCoro::Task<QString> labelForKey(QString key) = 0;

 signals:
  // A press of a registered shortcut. A repeat of an intent 0 to 149 ms after its last
  // delivered trigger is not emitted.
  void triggered(const orvane::HotkeyTrigger& trigger);
  void healthChanged(const orvane::HotkeyHealth& health);

  void captureEvent(const orvane::HotkeyCaptureEvent& event);
  // The capture could not start; `error` is the failure's text form.
  void captureFailed(const QString& error);
  void captureEnded();
  // The keyboard layout changed: labelForKey may now answer differently.
  void keyLabelsChanged();
};

}  // namespace orvane

#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The shortcut table that the native side owns and persists. Intents are one of
// "voiceInput", "meeting", "quickCapture", checked by the caller.
class NativeShortcutService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The state map: "owner", "bindings", "health", "reason", "origin", "killSwitchEnabled",
  // "tapDisabledThisRun", "capturingIntent", "inputMonitoringRequired".
  virtual engine::EncodableMap state() const = 0;
  // {"voiceInput", "meeting", "quickCapture"}, each a bool.
  virtual engine::EncodableMap health() const = 0;
  // Whether key observation is wanted (for the permission snapshot).
  virtual bool inputMonitoringRequired() const = 0;
  // Binds the chord reference to the intent, or unbinds it without one. {"status": "applied",
  // "state"} or {"status": "rejected", "error", "state"} (and "displayTokens" for "reserved").
  virtual engine::EncodableMap setChordRef(const QString& intent,
                                           const std::optional<QString>& ref) = 0;
  // Option maps: "ref", "displayTokens", "diagnostic", "isCurrent".
  virtual engine::EncodableList presetOptions(const QString& intent) = 0;
  // Restores the default table; {"state": state map}.
  virtual engine::EncodableMap resetBindings() = 0;
  // The outcome arrives through captureEvent; the state always through bindingsChanged.
  virtual void beginCapture(const QString& intent) = 0;
  virtual void endCapture(bool emitState) = 0;

 signals:
  void triggered(const QString& intent, qint64 timestampMs);
  void captureEvent(const orvane::engine::EncodableMap& event);
  void healthChanged(const orvane::engine::EncodableMap& health);
  void bindingsChanged(const orvane::engine::EncodableMap& state);
};

}  // namespace orvane::platform

#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "engine/src/encodable_value.h"
#include "platform/src/services/hotkeys/orvane_binding_request.h"

namespace orvane::platform {

// The hot-key table that the application sends and owns: global chords it registers through
// the channel, their health and the raw key capture.
class LegacyHotkeyService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Installs the table the requests resolve to, re-synchronises and reports the health when it
  // changed. One result map per request, in order: "intent", "status" and, when the
  // resolution has one, "detail".
  virtual QList<engine::EncodableMap> apply(const QList<OrvaneBindingRequest>& requests) = 0;
  // Replaces the table by the shared empty table (no re-synchronisation).
  virtual void installEmptyTable() = 0;
  // Stops the key observer when nothing is bound and no capture runs, else applies the table.
  virtual void syncMonitor() = 0;
  // Sends health() when it differs from the last map sent.
  virtual void emitHealthIfChanged() = 0;
  // {"voiceInput": bool, "meeting": bool}.
  virtual engine::EncodableMap health() const = 0;
  // Starts a raw key capture; a refusal of the hot-key gate is only logged.
  virtual void startCapture() = 0;
  // Clears the capturing flag and ends the observer's capture (no re-synchronisation).
  virtual void stopCapture() = 0;
  // Starts watching wake and session changes, which may restart the observer.
  virtual void observeSessionChanges() = 0;

 signals:
  void triggered(const QString& intent, qint64 timestampMs);
  void captureEvent(const orvane::engine::EncodableMap& event);
  void healthChanged(const orvane::engine::EncodableMap& health);
};

}  // namespace orvane::platform

#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The native side's own preference store: typed values per key (bool, integer, double, string,
// list, map) that outlive the process. Every native service that keeps a preference reads and
// writes it here; the Linux backend is a JSON file, tests use the in-memory store.
class NativePreferences : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~NativePreferences() override = default;

  // The stored value under key, or nothing when none is stored.
  virtual std::optional<engine::EncodableValue> value(const QString& key) const = 0;
  virtual void setValue(const QString& key, const engine::EncodableValue& value) = 0;
  // Removing a key that is not stored does nothing and posts no notice.
  virtual void remove(const QString& key) = 0;
  // Writes pending changes to disk now, blocking the calling thread; false when that failed (the
  // values in memory stay). For the end of the process, when no event loop runs any more.
  virtual bool synchronize() = 0;
  // The same without blocking: completes once the pending changes are on disk.
  virtual QCoro::Task<bool> flush() { co_return synchronize(); }

 signals:
  // The store may have changed: posted for every change made in this process (possibly while the
  // changing call is still running) and after an edit made outside the process was read back.
  // Listeners compare the values they care about.
  void changed();
};

}  // namespace orvane::platform

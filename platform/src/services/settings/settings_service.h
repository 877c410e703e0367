#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/src/encodable_value.h"
#include "platform/src/os/service_refusal.h"
#include "platform/src/services/settings/orvane_settings_write.h"

namespace orvane::platform {

// A preference write the service refused; the message is the channel's.
class OrvaneSettingsError : public ServiceRefusal {
 public:
  using ServiceRefusal::ServiceRefusal;
};

// The application's preferences in the native store: the keys the application declares with
// each snapshot are the only ones it may write.
class SettingsService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Declares `keys` (non-empty) as the whitelist and answers the stored value of each key that
  // holds a string or a number.
  virtual engine::EncodableMap snapshot(const QStringList& keys) = 0;
  // All or nothing; throws OrvaneSettingsError for a refused write.
  virtual void write(const std::vector<OrvaneSettingsWrite>& writes) = 0;
  // Writes pending changes to disk, blocking the calling thread; false when that failed.
  virtual bool synchronize() = 0;
  // The same without blocking: completes once the pending changes are on disk.
  virtual QCoro::Task<bool> flush() { co_return synchronize(); }

 signals:
  // Whitelisted keys whose stored values changed, in ascending order.
  void externalChange(const QStringList& keys);
};

}  // namespace orvane::platform

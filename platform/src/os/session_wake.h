#pragma once

#include <QObject>

namespace orvane::platform {

// Tells when the session comes back from sleep, after which a keyboard watch may be stale.
class SessionWake : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void woke();
};

}  // namespace orvane::platform

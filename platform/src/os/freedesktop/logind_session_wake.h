#pragma once

#include "platform/src/os/session_wake.h"

namespace orvane::platform {

// Wake-ups from logind's PrepareForSleep(false) on the system bus; silent when there is no
// system bus (containers, test machines).
class LogindSessionWake final : public SessionWake {
  Q_OBJECT

 public:
  explicit LogindSessionWake(QObject* parent = nullptr);

 private slots:
  void onPrepareForSleep(bool sleeping);
};

}  // namespace orvane::platform

#pragma once

#include <QByteArray>

#include "platform/src/os/input_monitoring_access.h"

namespace orvane::platform {

// On X11 the whole keyboard is observed through XInput2 raw events, which need XInput 2.1:
// access is granted when the display opens and its server speaks XInput 2.1 or later.
class X11InputMonitoringAccess final : public InputMonitoringAccess {
 public:
  // An empty name means the display of $DISPLAY.
  explicit X11InputMonitoringAccess(QByteArray displayName = {})
      : displayName_(std::move(displayName)) {}

  bool isGranted() const override;

 private:
  QByteArray displayName_;
};

}  // namespace orvane::platform

#pragma once

#include "platform/src/os/input_monitoring_access.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Input Monitoring access as a test sets it.
class FakeInputMonitoringAccess final : public InputMonitoringAccess, public InMemoryStandIn {
 public:
  explicit FakeInputMonitoringAccess(bool granted = true) : granted_(granted) {}

  bool isGranted() const override { return granted_; }
  void setGranted(bool granted) { granted_ = granted; }

 private:
  bool granted_;
};

}  // namespace orvane::platform

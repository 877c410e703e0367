#pragma once

namespace orvane::platform {

// Whether this process may watch the keyboard of the whole session. Only checked, never
// requested: nothing here prompts the user.
class InputMonitoringAccess {
 public:
  virtual ~InputMonitoringAccess() = default;
  virtual bool isGranted() const = 0;
};

}  // namespace orvane::platform

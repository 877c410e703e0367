#pragma once

namespace orvane::platform {

// The launch gate's decision for the shipping identity.
enum class LaunchDecision { proceed, refuseCoexistence, refuseAssembly };

// What the host learned about this launch, each computed once per process and shared with the
// host program.
class LaunchState {
 public:
  virtual ~LaunchState() = default;

  virtual LaunchDecision evaluateGate() = 0;
  // Whether Shift was held when the application started (latched on the first call).
  virtual bool shiftHeldAtLaunch() = 0;
};

}  // namespace orvane::platform

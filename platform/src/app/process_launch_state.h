#pragma once

#include <functional>

#include "platform/src/app/orvane_host_startup_gate.h"
#include "platform/src/services/system/host_bundle.h"

namespace orvane::platform {

// The launch facts of this process, shared by the host program and the plug-in: the gate's
// decision, computed once, and the Shift and main-frame latches. All on the main thread.
namespace process_launch {

// The cached decision, or the one `compute` gives the first time (then cached). The first
// shipping evaluation that finds no other copy keeps the running-copy lock for the process.
const LaunchGateDecision& evaluateGate(const std::function<LaunchGateDecision()>& compute);
// The decision for this host over these preferences and the plug-in's method table.
LaunchGateDecision computeGate(const std::optional<QString>& bundleIdentifier,
                               const NativePreferences& defaults);
// evaluateGate for the host with this identifier, over its preferences file (read only).
const LaunchGateDecision& evaluateHostGate(const std::optional<QString>& bundleIdentifier);

// Whether Shift was down at the first sample (the X server's keyboard state then).
bool sampleShift();
void recordMainFrameRestored(bool restored);
std::optional<bool> mainFrameRestored();

// Back to the unset state; nothing in the application calls it.
void reset();

}  // namespace process_launch

// The plug-in's view of the process's launch facts.
class ProcessLaunchState final : public LaunchState {
 public:
  explicit ProcessLaunchState(std::optional<QString> bundleIdentifier)
      : bundleIdentifier_(std::move(bundleIdentifier)) {}

  LaunchDecision evaluateGate() override {
    return process_launch::evaluateHostGate(bundleIdentifier_).kind;
  }
  bool shiftHeldAtLaunch() override { return process_launch::sampleShift(); }

 private:
  std::optional<QString> bundleIdentifier_;
};

}  // namespace orvane::platform

/*
 * Answers the launch gate and the Shift latch with two values fixed at construction, and counts
 * how often the gate is evaluated.
 */
#pragma once

#include "platform/src/app/launch_state.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// A launch whose gate decision and Shift latch are given.
class MemoryLaunchState final : public LaunchState, public InMemoryStandIn {
 public:
  explicit MemoryLaunchState(LaunchDecision decision = LaunchDecision::proceed,
                             bool shiftHeld = false)
      : decision_(decision), shiftHeld_(shiftHeld) {}

  LaunchDecision evaluateGate() override {
    // Reading the Shift latch leaves this counter alone.
    ++evaluations;
    return decision_;
  }
  bool shiftHeldAtLaunch() override { return shiftHeld_; }

  int evaluations = 0;

 private:
  LaunchDecision decision_;
  bool shiftHeld_;
};

}  // namespace orvane::platform

#pragma once

#include <QString>
#include <optional>

#include "core/src/orchestration/permission_state.h"

namespace orvane {

// The guide's steps, in the order of the flow and of its progress bar.
enum class OnboardingStep { welcome, permissions, tryIt, meeting, assistant };

inline constexpr int kOnboardingStepCount = 5;

// "welcome", "permissions", "tryIt", "meeting", "assistant": the steps' keys.
QString onboardingStepKey(OnboardingStep step);
std::optional<OnboardingStep> stepAfter(OnboardingStep step);
std::optional<OnboardingStep> stepBefore(OnboardingStep step);

// The footer's primary button on a step: its label's message key and whether it acts.
struct OnboardingPrimary {
  QString labelKey;
  bool enabled = false;

  bool operator==(const OnboardingPrimary&) const = default;
};

// Welcome waits for a signed-in account, permissions for the required permissions (microphone,
// accessibility, and input monitoring when the shortcuts need it); the later steps always act.
OnboardingPrimary onboardingPrimary(OnboardingStep step, bool signedIn,
                                    const PermissionState& permissions);

}  // namespace orvane

/*
 * Holds the guide's order and button rules as plain functions without state, so the page can ask
 * again on each refresh. The neighbours of a step come from the enum's numeric order.
 */
#include "ui/features/onboarding/onboarding_flow.h"

namespace orvane {

QString onboardingStepKey(OnboardingStep step) {
  switch (step) {
    case OnboardingStep::welcome:
      return QStringLiteral("welcome");
    case OnboardingStep::permissions:
      return QStringLiteral("permissions");
    case OnboardingStep::tryIt:
      return QStringLiteral("tryIt");
    case OnboardingStep::meeting:
      return QStringLiteral("meeting");
    case OnboardingStep::assistant:
      return QStringLiteral("assistant");
  }
  // Reached only by a value outside the enum; each named step returns above.
  return {};
}

std::optional<OnboardingStep> stepAfter(OnboardingStep step) {
  if (step == OnboardingStep::assistant)
    return std::nullopt;
  // Relies on consecutive enum values: tryIt is 2, so the result is 3, meeting. The last step is
  // ruled out first, as 5 names no step.
  return OnboardingStep(int(step) + 1);
}

std::optional<OnboardingStep> stepBefore(OnboardingStep step) {
  if (step == OnboardingStep::welcome)
    return std::nullopt;
  return OnboardingStep(int(step) - 1);
}

OnboardingPrimary onboardingPrimary(OnboardingStep step, bool signedIn,
                                    const PermissionState& permissions) {
  switch (step) {
    case OnboardingStep::welcome:
      return {QStringLiteral("uiGetStarted"), signedIn};
    case OnboardingStep::permissions: {
      const bool granted = permissions.requiredPermissionsGranted();
      // Label and state change together, so one refresh after the last grant both renames the
      // button and lets it act.
      return {
          granted ? QStringLiteral("uiStartUsingOrvane") : QStringLiteral("uiFinishPermissions"),
          granted};
    }
    case OnboardingStep::tryIt:
      return {QStringLiteral("uiLooksGood"), true};
    case OnboardingStep::meeting:
      return {QStringLiteral("uiContinue"), true};
    case OnboardingStep::assistant:
      return {QStringLiteral("uiFinish"), true};
  }
  return {};
}

}  // namespace orvane

/*
 * Tests three flags in a fixed order to pick what shows at start, and renders that choice as text.
 */
#include "core/src/orchestration/first_run_flow.h"

#include "core/src/orchestration/overloaded.h"

namespace orvane {

FirstRunFlow nextFirstRunFlow(bool onboardingCompleted, bool requiredPermissionsGranted,
                              bool signedIn) {
  if (onboardingCompleted && requiredPermissionsGranted)
    return FirstRunNothing{};
  if (!signedIn)
    return FirstRunLogin{};
  // Signed in, with onboarding or a permission outstanding. If onboarding was completed, only a
  // permission can be missing: (true, false, true) gives startsAtPermissions true, (false, true,
  // true) gives false.
  return FirstRunOnboarding{onboardingCompleted};
}

QString toString(const FirstRunFlow& flow) {
  return std::visit(
      Overloaded{
          [](const FirstRunNothing&) { return QStringLiteral("FirstRunFlow.nothing"); },
          [](const FirstRunLogin&) { return QStringLiteral("FirstRunFlow.login"); },
          [](const FirstRunOnboarding& onboarding) {
            return QStringLiteral("FirstRunFlow.onboarding(startsAtPermissions: ") +
                   (onboarding.startsAtPermissions ? QStringLiteral("true")
                                                   : QStringLiteral("false")) +
                   u')';
          },
      },
      flow);
}

}  // namespace orvane

#pragma once

#include <QString>
#include <variant>

namespace orvane {

// Show nothing extra.
struct FirstRunNothing {
  bool operator==(const FirstRunNothing&) const = default;
};
// Show the sign-in sheet; onboarding follows once it closes.
struct FirstRunLogin {
  bool operator==(const FirstRunLogin&) const = default;
};
// Show onboarding, at its permission step when `startsAtPermissions`.
struct FirstRunOnboarding {
  bool startsAtPermissions = false;
  bool operator==(const FirstRunOnboarding&) const = default;
};

// What the application shows at start besides the main window.
using FirstRunFlow = std::variant<FirstRunNothing, FirstRunLogin, FirstRunOnboarding>;

// The decision: a user who completed onboarding and has the required permissions sees nothing
// extra, signed in or not; otherwise without a session the sign-in sheet, with one onboarding
// (at the permission step for a returning user who lost a permission).
FirstRunFlow nextFirstRunFlow(bool onboardingCompleted, bool requiredPermissionsGranted,
                              bool signedIn);

// "FirstRunFlow.nothing", "FirstRunFlow.login", "FirstRunFlow.onboarding(startsAtPermissions:
// <flag>)".
QString toString(const FirstRunFlow& flow);

}  // namespace orvane

#pragma once

namespace orvane {

// What the root view shows at first run: the sign-in sheet, onboarding (at its permission
// step) and whether onboarding waits for the sign-in sheet to close.
struct FirstRunState {
  bool showLogin = false;
  bool showOnboarding = false;
  bool onboardingStartsAtPermissions = false;
  bool onboardingPending = false;

  bool operator==(const FirstRunState&) const = default;
};

}  // namespace orvane

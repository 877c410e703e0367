#pragma once

#include <QString>
#include <variant>

#include "core/src/api/login_challenge_issued.h"

namespace orvane {

struct AuthStateSignedOut {
  bool operator==(const AuthStateSignedOut&) const = default;
};

// A one-time code was sent and waits to be verified.
struct AuthStatePendingChallenge {
  LoginChallengeIssued challenge;
  QString phone;
  QString inviteCode;  // may be empty

  // Same challenge id, phone and invite code.
  bool operator==(const AuthStatePendingChallenge& other) const {
    return challenge.challengeId == other.challenge.challengeId && phone == other.phone &&
           inviteCode == other.inviteCode;
  }
};

struct AuthStateSignedIn {
  bool operator==(const AuthStateSignedIn&) const = default;
};

// The sign-in phase of the account session.
using AuthState = std::variant<AuthStateSignedOut, AuthStatePendingChallenge, AuthStateSignedIn>;

// "AuthState.signedOut", "AuthState.pendingChallenge(<challenge id>, <phone>)",
// "AuthState.signedIn".
QString authStateText(const AuthState& state);

}  // namespace orvane

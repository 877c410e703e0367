/*
 * Words a session and its sign-in state as one line of text: toString embeds authStateText, which
 * tests for a pending challenge first, then for signed in, and takes whatever is left as signed
 * out.
 */
#include "core/src/auth/session_state.h"

namespace orvane {

namespace {

QString flag(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString authStateText(const AuthState& state) {
  if (const auto* pending = std::get_if<AuthStatePendingChallenge>(&state))
    return QStringLiteral("AuthState.pendingChallenge(") + pending->challenge.challengeId +
           QStringLiteral(", ") + pending->phone + u')';
  return std::holds_alternative<AuthStateSignedIn>(state) ? QStringLiteral("AuthState.signedIn")
                                                          : QStringLiteral("AuthState.signedOut");
}

// Returns a copy, so it stays usable after this snapshot is gone; empty in the other states.
std::optional<AuthStatePendingChallenge> SessionState::pendingChallenge() const {
  if (const auto* pending = std::get_if<AuthStatePendingChallenge>(&auth))
    return *pending;
  return std::nullopt;
}

// Fields such as device or errorMessage are left out, so unequal sessions can give the same text.
QString SessionState::toString() const {
  return QStringLiteral("SessionState(") + authStateText(auth) + QStringLiteral(", user: ") +
         (user ? user->userId : QStringLiteral("null")) + QStringLiteral(", consentLoaded: ") +
         flag(consentLoaded) + QStringLiteral(", diagnostics: ") + flag(diagnosticsConsentGranted) +
         QStringLiteral(", collection: ") + flag(contentCollectionConsentGranted) + u'@' +
         contentPolicyVersion + u')';
}

}  // namespace orvane

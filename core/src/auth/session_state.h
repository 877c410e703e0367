#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

#include "core/src/api/api_error_message.h"
#include "core/src/api/device.h"
#include "core/src/api/invite_outcome.h"
#include "core/src/api/user_profile.h"
#include "core/src/auth/auth_state.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// The account session as the screens and the coordinator see it: one immutable snapshot.
struct SessionState {
  AuthState auth = AuthStateSignedOut{};
  std::optional<Instant> resendAllowedAt;
  std::optional<UserProfile> user;
  std::optional<InviteOutcome> inviteOutcome;
  std::optional<QString> myInviteCode;
  std::optional<Device> device;
  // Why the last device registration failed, for the account page and the home banner: the
  // service's own reason for a refusal, else the sentence of the failure's kind. None once a
  // registration succeeds. Signed in without a device, the device's features fail.
  std::optional<LocalizedMessage> deviceRegistrationError;
  std::optional<ApiErrorMessage> errorMessage;  // of the last failed sign-in step
  // The service accepted the one-time code but the keychain could not keep the session: storing
  // it can be tried again without a new code.
  bool signInUnsaved = false;
  // A stored session is being signed in again: at start, and while the service it needs could
  // not be reached yet. No screen calls the person signed out meanwhile.
  bool restoring = false;
  bool logoutUnconfirmed = false;
  bool sessionExpired = false;
  bool diagnosticsConsentGranted = false;
  bool consentLoaded = false;
  bool contentCollectionConsentGranted = true;
  QString contentPolicyVersion = QStringLiteral("1");

  bool isSignedIn() const { return std::holds_alternative<AuthStateSignedIn>(auth); }
  std::optional<AuthStatePendingChallenge> pendingChallenge() const;

  // "SessionState(<auth>, user: <id>, consentLoaded: <b>, diagnostics: <b>,
  // collection: <b>@<version>)".
  QString toString() const;

  bool operator==(const SessionState&) const = default;
};

}  // namespace orvane

Q_DECLARE_METATYPE(orvane::SessionState)

#pragma once

#include <QString>
#include <optional>

namespace orvane {

// How the account session stands, for its diagnostics label.
enum class AccountAuthKind { signedOut, pendingChallenge, signedIn };

// What the label is made of; the session manager's gateway fills it from its session state.
struct AccountLabelFacts {
  AccountAuthKind auth = AccountAuthKind::signedOut;
  // The phone number of a pending challenge or of the signed-in profile.
  QString phoneNumber;
  // The signed-in user's profile is known.
  bool hasProfile = false;
  // The profile's account state ("active", ...).
  QString accountState;
};

// "signed-out", "pending-challenge(<phone>)", "signed-in(<phone>, <account state>)" or
// "signed-in" (no profile). The phone number shows only its last two digits; every other digit
// becomes "*", so diagnostics never carry it.
QString accountStateLabel(const AccountLabelFacts& facts);

// Every digit but the last two replaced by "*"; other characters kept.
QString maskPhoneNumber(const QString& phoneNumber);

}  // namespace orvane

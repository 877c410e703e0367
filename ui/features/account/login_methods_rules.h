#pragma once

#include <QString>
#include <optional>

#include "core/src/api/user_profile.h"
#include "core/src/auth/auth_providers.h"
#include "ui/kit/state/async_value.h"

namespace orvane {

// A phone number as the sign-in methods show it: under 8 characters unchanged; else the
// characters before the last 8, "****", and the last 4.
QString maskedPhone(const QString& phone);

// What names the account where its profile has no nickname, as the sign-in methods show it: the
// masked phone number, else the e-mail address; empty when it has neither.
QString accountIdentity(const UserProfile& user);

// Whether a one-time code may be confirmed: six ASCII digits once trimmed.
bool isConfirmableCode(const QString& code);

// The two sign-in methods of the account.
enum class LoginMethod { phone, google };

// What the providers query says about a method, kept from the latest answer while a reload
// runs or after it failed.
struct MethodOffer {
  bool offered = false;
  bool loading = false;
  bool failed = false;
};
MethodOffer methodOffer(LoginMethod method, const AsyncValue<AuthProviders>& providers,
                        const std::optional<AuthProviders>& lastKnown);

// The detail key of an unlinked method's row: loading, load failed, unlinked or unavailable.
QString unlinkedDetailKey(const MethodOffer& offer);

}  // namespace orvane

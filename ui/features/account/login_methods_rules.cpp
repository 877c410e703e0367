/*
 * Holds the rules by which sign-in methods are shown and codes accepted, as functions without side
 * effects. methodOffer condenses the providers query into three flags, and unlinkedDetailKey turns
 * those into the key of a row's text.
 */
#include "ui/features/account/login_methods_rules.h"

#include <QRegularExpression>

namespace orvane {

namespace {

// Shorter phone numbers are shown whole.
constexpr qsizetype kMaskFrom = 8;

}  // namespace

QString maskedPhone(const QString& phone) {
  if (phone.size() < kMaskFrom)
    return phone;
  // "1234567890" becomes "12****7890"; with exactly 8 characters nothing precedes the stars.
  return phone.left(phone.size() - kMaskFrom) + QStringLiteral("****") + phone.right(4);
}

QString accountIdentity(const UserProfile& user) {
  const QString phone = user.phone.trimmed();
  if (!phone.isEmpty())
    return maskedPhone(phone);
  return user.email.value_or(QString()).trimmed();
}

bool isConfirmableCode(const QString& code) {
  static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
  // " 123456 " passes because of the trimming, so callers must trim again before sending the code.
  return sixDigits.match(code.trimmed()).hasMatch();
}

MethodOffer methodOffer(LoginMethod method, const AsyncValue<AuthProviders>& providers,
                        const std::optional<AuthProviders>& lastKnown) {
  MethodOffer offer;
  offer.loading = providers.isLoading();
  offer.failed = providers.isFailed();
  // With neither a ready answer nor a remembered one, offered stays false.
  const std::optional<AuthProviders> known = providers.isReady() ? providers.value : lastKnown;
  if (known)
    offer.offered = method == LoginMethod::phone ? known->phoneBinding : known->google;
  return offer;
}

QString unlinkedDetailKey(const MethodOffer& offer) {
  // Loading and failure are tested first, so they win even when a remembered answer says the
  // method is offered.
  if (offer.loading)
    return QStringLiteral("accountMethodsLoading");
  if (offer.failed)
    return QStringLiteral("accountMethodsLoadFailed");
  return offer.offered ? QStringLiteral("accountMethodUnlinked")
                       : QStringLiteral("accountMethodUnavailable");
}

}  // namespace orvane

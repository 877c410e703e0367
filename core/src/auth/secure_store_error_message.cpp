/*
 * Maps a keychain failure to the message key the screens show, in two stages. The kind of failure
 * decides first; only `other` falls through to the status code, which secureStoreErrorHint sorts
 * into a few hints. What neither stage recognises ends as the general keyring error.
 */
#include "core/src/auth/secure_store_error_message.h"

#include "core/src/ports/secure_store_exception.h"

namespace orvane {

SecureStoreErrorHint secureStoreErrorHint(std::optional<qint64> statusCode) {
  // A failure without a status code gets the same hint as an unlisted code.
  if (!statusCode)
    return SecureStoreErrorHint::unknown;
  switch (*statusCode) {
    case -25293:
    case -25308:
    case -25315:
      return SecureStoreErrorHint::accessDenied;
    case -128:
      return SecureStoreErrorHint::userCancelled;
    case -34018:
      return SecureStoreErrorHint::missingEntitlement;
    default:
      return SecureStoreErrorHint::unknown;
  }
}

QString secureStoreStatusCodeText(std::optional<qint64> statusCode) {
  return statusCode ? QString::number(*statusCode) : QStringLiteral("unknown");
}

ApiErrorMessage secureStoreErrorMessage(const SecureStoreException& error) {
  // The sentence alone: the status code means nothing to the reader and goes to the log with
  // the failure's text.
  switch (error.failure()) {
    case SecureStoreFailure::unavailable:
      return {QStringLiteral("failureKeyringUnavailable"), {}};
    case SecureStoreFailure::locked:
      return {QStringLiteral("failureKeyringLocked"), {}};
    case SecureStoreFailure::other:
      break;
  }
  // Example: `other` with -128 gives userCancelled and so "failureKeyringLocked", while `other`
  // without a code gives "failureKeyringError".
  switch (secureStoreErrorHint(error.statusCode())) {
    case SecureStoreErrorHint::accessDenied:
    case SecureStoreErrorHint::userCancelled:
      return {QStringLiteral("failureKeyringLocked"), {}};
    case SecureStoreErrorHint::missingEntitlement:
      return {QStringLiteral("uiThisBuildIsNotAllowedToUseTheKeychain"), {}};
    case SecureStoreErrorHint::unknown:
      break;
  }
  return {QStringLiteral("failureKeyringError"), {}};
}

}  // namespace orvane

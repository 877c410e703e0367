/*
 * Translates an error code from the service into the key of the message to show. Both public
 * functions go through one linear search over a constant table and differ in what they return for
 * a code it lacks: one passes the code on as a message argument, the other drops it. The table
 * never changes at run time, so calls share no mutable state.
 */
#include "core/src/api/api_error_codes.h"

#include <QLatin1StringView>
#include <array>

namespace orvane {

namespace {

// Several codes may share one key, as "user_suspended" and "account_locked" do, but a code should
// stand in one entry only: the search stops at the first match.
struct CodeKey {
  QLatin1StringView code;
  QLatin1StringView key;
};

// The service's error codes and the message each one shows.
constexpr std::array kCodeKeys{
    CodeKey{QLatin1StringView("voice_recognition_unavailable"),
            QLatin1StringView("errorCloudRecognitionUnavailable")},
    CodeKey{QLatin1StringView("voice_recognition_failed"),
            QLatin1StringView("errorCloudRecognitionFailed")},
    CodeKey{QLatin1StringView("invalid_request"), QLatin1StringView("errorInvalidRequest")},
    CodeKey{QLatin1StringView("invalid_field"), QLatin1StringView("errorInvalidRequest")},
    CodeKey{QLatin1StringView("unknown_field"), QLatin1StringView("errorInvalidRequest")},
    CodeKey{QLatin1StringView("unauthenticated"), QLatin1StringView("errorNotSignedIn")},
    CodeKey{QLatin1StringView("permission_denied"), QLatin1StringView("errorPermissionDenied")},
    CodeKey{QLatin1StringView("resource_not_found"), QLatin1StringView("errorNotFound")},
    CodeKey{QLatin1StringView("resource_conflict"), QLatin1StringView("errorConflict")},
    CodeKey{QLatin1StringView("reauthentication_required"),
            QLatin1StringView("errorReauthenticate")},
    CodeKey{QLatin1StringView("sms_delivery_failed"), QLatin1StringView("errorSMSDelivery")},
    CodeKey{QLatin1StringView("challenge_consumed"), QLatin1StringView("errorCodeConsumed")},
    CodeKey{QLatin1StringView("challenge_expired"), QLatin1StringView("errorCodeExpired")},
    CodeKey{QLatin1StringView("too_many_attempts"), QLatin1StringView("errorTooManyAttempts")},
    CodeKey{QLatin1StringView("invalid_otp"), QLatin1StringView("errorInvalidOTP")},
    CodeKey{QLatin1StringView("rate_limited"), QLatin1StringView("errorRateLimited")},
    CodeKey{QLatin1StringView("concurrency_limited"), QLatin1StringView("errorConcurrency")},
    CodeKey{QLatin1StringView("quota_exceeded"), QLatin1StringView("errorQuota")},
    CodeKey{QLatin1StringView("cost_limit_exceeded"), QLatin1StringView("errorCostLimit")},
    CodeKey{QLatin1StringView("user_suspended"), QLatin1StringView("errorAccountUnavailable")},
    CodeKey{QLatin1StringView("account_locked"), QLatin1StringView("errorAccountUnavailable")},
    CodeKey{QLatin1StringView("consent_required"), QLatin1StringView("errorConsent")},
    CodeKey{QLatin1StringView("internal_error"), QLatin1StringView("errorInternal")},
    CodeKey{QLatin1StringView("storage_quota_exceeded"), QLatin1StringView("errorStorageQuota")},
    CodeKey{QLatin1StringView("content_collection_disabled"),
            QLatin1StringView("errorCollectionDisabled")},
    CodeKey{QLatin1StringView("polish_rejected"), QLatin1StringView("errorPolishRejected")},
};
// The array's size is deduced from its entries, so adding or removing a code stops the build until
// this number is changed too.
static_assert(kCodeKeys.size() == 26);

const QLatin1StringView kRequestFailed("errorRequestFailed");

// The pointer leads into the constant table, so callers may keep it and must not free it; null
// means the code has no entry.
const CodeKey* find(const QString& code) {
  for (const auto& entry : kCodeKeys) {
    // The comparison is exact and case-sensitive: "rate_limited" matches, "Rate_Limited" does not.
    if (entry.code == code)
      return &entry;
  }
  return nullptr;
}

}  // namespace

ApiErrorMessage apiErrorMessageForCode(const QString& code) {
  if (const CodeKey* entry = find(code))
    return ApiErrorMessage{entry->key, {}};
  // For example, "storage_put_failed" has no entry, so it gives "errorRequestFailed" with that
  // code as the argument. An empty code ends here too.
  return ApiErrorMessage{kRequestFailed, {code}};
}

QString apiErrorArbKeyForCode(const QString& code) {
  const CodeKey* entry = find(code);
  return entry ? QString(entry->key) : QString(kRequestFailed);
}

}  // namespace orvane

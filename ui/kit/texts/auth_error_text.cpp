#include "ui/kit/texts/auth_error_text.h"

#include <array>
#include <utility>

#include "core/src/api/api_exception.h"
#include "core/src/auth/failure_message.h"

namespace orvane {

namespace {

// Service codes that sign-in words in its own way, before anything else.
constexpr std::array<std::pair<const char*, const char*>, 9> kSignInWordings{{
    {"invalid_request", "uiThatPhoneNumberIsNotValid"},
    {"invalid_field", "uiThatPhoneNumberIsNotValid"},
    {"sms_delivery_failed", "uiCouldNotSendTheSMSPleaseTryAgainShortly"},
    {"invalid_otp", "uiThatCodeIsNotValid"},
    {"challenge_expired", "uiTheCodeHasExpiredPleaseRequestANewOne"},
    // The code is spent, whoever spent it: the person needs a new one.
    {"challenge_consumed", "failureCodeAlreadyUsed"},
    {"too_many_attempts", "uiTooManyAttemptsPleaseRequestANewCode"},
    {"rate_limited", "uiTooManyRequestsPleaseWaitAMoment"},
    {"reauthentication_required", "uiPleaseReEnterTheVerificationCodeToConfirm"},
}};

}  // namespace

LocalizedMessage AuthErrorText::message(const std::exception& error) {
  if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
    if (api->code()) {
      for (const auto& [code, key] : kSignInWordings)
        if (*api->code() == QLatin1String(code))
          return LocalizedMessage::keyed(QString::fromLatin1(key));
    }
    // The request layer's message: by kind for a plain failure, by reason for the cloud-voice
    // failure (its override).
    return api->errorMessage().toLocalizedMessage();
  }
  // The sentence of the failure's kind (a keyring that is locked, no browser, ...); its own text
  // is for the log.
  return failureMessage(error);
}

QString AuthErrorText::friendly(const std::exception& error, const AppL10n& l10n) {
  return message(error).resolve(l10n.lookupFunction());
}

QString AuthErrorText::friendly(const std::exception_ptr& error, const AppL10n& l10n) {
  try {
    if (error)
      std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return friendly(failure, l10n);
  } catch (...) {
  }
  return failureMessage(error).resolve(l10n.lookupFunction());
}

}  // namespace orvane

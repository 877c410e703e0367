/*
 * Turns a caught failure into a message for the screen or a text for the log by rethrowing it and
 * letting the handlers sort it by type. Both functions need a non-null pointer, as
 * std::rethrow_exception requires.
 */
#include "core/src/auth/session_error_message.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/transport_error.h"
#include "core/src/auth/secure_store_error_message.h"
#include "core/src/ports/secure_store_exception.h"

namespace orvane {

ApiErrorMessage sessionErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiLocalizedException& localized) {
    return localized.errorMessage();
  } catch (const SecureStoreException& keychain) {
    return secureStoreErrorMessage(keychain);
  } catch (const ApiException& api) {
    return api.errorMessage();
  } catch (...) {
    return {QStringLiteral("errorNetwork"), {}};
  }
}

QString describeFailure(const std::exception_ptr& error) {
  try {
    // Handlers are tried in order, so an OrvaneException gives its own toString() before the
    // general one applies.
    std::rethrow_exception(error);
  } catch (const OrvaneException& failure) {
    return failure.toString();
  } catch (const std::exception& failure) {
    return failureText(failure);
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

}  // namespace orvane

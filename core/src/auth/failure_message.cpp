/*
 * Maps a caught failure to a message by its dynamic type; the pointer overload rethrows to recover
 * the exception and hands it to the other.
 */
#include "core/src/auth/failure_message.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/secure_store_error_message.h"
#include "core/src/ports/secure_store_exception.h"

namespace orvane {

LocalizedMessage failureMessage(const std::exception& error) {
  // The first match wins, so an exception with its own message keeps it even if it also fits a
  // later type.
  if (const auto* localized = dynamic_cast<const ApiLocalizedException*>(&error))
    return localized->errorMessage().toLocalizedMessage();
  if (const auto* keychain = dynamic_cast<const SecureStoreException*>(&error))
    return secureStoreErrorMessage(*keychain).toLocalizedMessage();
  if (const auto* api = dynamic_cast<const ApiException*>(&error))
    return api->errorMessage().toLocalizedMessage();
  return LocalizedMessage::keyed(QStringLiteral("failureUnexpected"));
}

LocalizedMessage failureMessage(const std::exception_ptr& error) {
  try {
    // Rethrowing a null pointer is undefined, so null falls through to the unexpected message.
    if (error)
      std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failureMessage(failure);
  } catch (...) {
  }
  return LocalizedMessage::keyed(QStringLiteral("failureUnexpected"));
}

}  // namespace orvane

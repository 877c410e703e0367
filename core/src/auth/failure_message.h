#pragma once

#include <exception>

#include "core/src/util/localized_message.h"

namespace orvane {

// The sentence a person reads for a failure of sign-in or of the cloud: the message table's
// wording of the failure's kind (no keyring, a locked keyring or a closed prompt, no browser,
// offline, a refusal of the service, a device that is not registered, ...), resolved later in
// the interface language. Exception texts, codes and request ids never reach it; the caller
// logs those.
//
// A failure that names its own message keeps it; a keychain failure gets the keyring sentence
// of its kind; a service failure the request layer's message (its kind, or the service's code);
// anything else "failureUnexpected".
LocalizedMessage failureMessage(const std::exception& error);
// For a failure caught as `catch (...)`; one that is no std::exception is unexpected.
LocalizedMessage failureMessage(const std::exception_ptr& error);

}  // namespace orvane

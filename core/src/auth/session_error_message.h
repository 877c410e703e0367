#pragma once

#include <QString>
#include <exception>

#include "core/src/api/api_error_message.h"

namespace orvane {

// The message the sign-in screen shows for a failed sign-in step: a localized failure's own
// message, the keychain message for a keychain failure, the request layer's message for an
// ApiException (its subclasses give their own), and "errorNetwork" for anything else.
ApiErrorMessage sessionErrorMessage(const std::exception_ptr& error);

// The text of a failure for a log line. Never a token: failures carry messages, not secrets.
QString describeFailure(const std::exception_ptr& error);

}  // namespace orvane

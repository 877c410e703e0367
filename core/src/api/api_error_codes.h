#pragma once

#include <QString>

#include "core/src/api/api_error_message.h"

namespace orvane {

// The message for an error code of the service: the table's key without arguments, or
// "errorRequestFailed" with the code as its one argument for a code the table does not know.
ApiErrorMessage apiErrorMessageForCode(const QString& code);

// The table's key alone; "errorRequestFailed" for a code the table does not know.
QString apiErrorArbKeyForCode(const QString& code);

}  // namespace orvane

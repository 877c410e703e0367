#pragma once

#include <QString>
#include <exception>
#include <optional>

#include "core/src/api/api_exception.h"

namespace orvane {

// The text of a failure: an OrvaneException's message, else what().
QString failureText(const std::exception& error);

// Whether a failure counts as a cancellation: OperationCancelledException always; an
// ApiException by its own flag; otherwise by its text, which mentions cancelling and no
// time-out (a time-out is never a cancellation).
bool isTransportCancellation(const std::exception& error);

// The ApiException of kind transport for a failure that is not an ApiException (callers pass
// ApiExceptions on unchanged, so that subclasses survive): the failure's text, after
// "<prefix>: " when a prefix is given; no status, code or request id.
ApiException transportError(const std::exception& error,
                            const std::optional<QString>& prefix = std::nullopt);

}  // namespace orvane

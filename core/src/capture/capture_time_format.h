#pragma once

#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// A time as quick capture writes it: UTC, ISO 8601 extended, with a fraction of three digits,
// or six when the microseconds are not zero: "2025-03-01T08:00:00.000Z".
QString formatCaptureTime(Instant time);

}  // namespace orvane

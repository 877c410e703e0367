#pragma once

#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// A running time as a clock reads: whole seconds (truncated; a negative duration counts as 0)
// as "mm:ss" under an hour, "h:mm:ss" from one hour on.
QString elapsedClockLabel(Duration elapsed);

}  // namespace orvane

#pragma once

#include <QString>

#include "core/src/ports/port_enums.h"

namespace orvane {

// The capture failure a recorder's error text describes (English and Chinese wording),
// `engineStartFailed` when it names none.
AudioCaptureFailure classifyRecorderError(const QString& text);

}  // namespace orvane

#pragma once

#include <QString>

namespace orvane::platform {

// PulseAudio's text for one of its error numbers (PA_ERR_*).
QString pulseErrorText(int error);

}  // namespace orvane::platform

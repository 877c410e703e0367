/*
 * Turns a PulseAudio error number into text, falling back to the bare number without one.
 */
#include "platform/src/os/pulse/pulse_error_text.h"

#include <pulse/error.h>

namespace orvane::platform {

QString pulseErrorText(int error) {
  const char* text = pa_strerror(error);
  return text ? QString::fromUtf8(text) : QStringLiteral("PulseAudio error %1").arg(error);
}

}  // namespace orvane::platform

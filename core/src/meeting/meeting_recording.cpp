/*
 * Renders a recording as one line of text, its duration cut rather than rounded to milliseconds:
 * 1,999 microseconds shows as "1ms", since duration_cast truncates towards zero.
 */
#include "core/src/meeting/meeting_recording.h"

#include <chrono>

#include "core/src/util/wire_enum.h"

namespace orvane {

QString MeetingRecording::toString() const {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  return QStringLiteral("MeetingRecording(") + path + QStringLiteral(", ") +
         QString::number(millis) + QStringLiteral("ms, ") +
         (format ? toWireName(*format) : QStringLiteral("foreign")) + u')';
}

}  // namespace orvane

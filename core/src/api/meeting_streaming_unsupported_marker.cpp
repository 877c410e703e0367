/*
 * Compares `now` with the stored time of the last due record, and overwrites that time only when a
 * new record is due.
 */
#include "core/src/api/meeting_streaming_unsupported_marker.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

namespace {

constexpr double kDaySeconds = 86'400;

}  // namespace

bool MeetingStreamingUnsupportedMarker::shouldRecord(Instant now) {
  const QString key = settings_registry::meetingStreamingUnsupportedAt.name;
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const double nowSeconds = static_cast<double>(millis) / 1000.0;
  if (const std::optional<double> last = settings_.getDouble(key)) {
    const double since = nowSeconds - *last;
    // A gap of exactly 86400 seconds is due again, and so is a negative one, as after the clock
    // was set back.
    if (since >= 0 && since < kDaySeconds)
      return false;
  }
  settings_.setDouble(key, nowSeconds);
  return true;
}

}  // namespace orvane

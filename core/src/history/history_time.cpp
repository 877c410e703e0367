/*
 * Parses local documents' times strictly and cuts instants to whole seconds.
 */
#include "core/src/history/history_time.h"

#include "core/src/api/rfc3339.h"

namespace orvane {

std::optional<Instant> parseIso8601(QStringView text) {
  return tryParseRfc3339(text, Rfc3339Fraction::refuse, Rfc3339Calendar::localDocument);
}

Instant truncateToSeconds(Instant time) {
  // Rounds down before the epoch too: -0.5 s gives -1 s.
  return std::chrono::floor<std::chrono::seconds>(time);
}

}  // namespace orvane

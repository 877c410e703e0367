#pragma once

#include "core/src/util/instant.h"

#include <QStringView>
#include <optional>

namespace orvane {

// Times of the local documents: written by formatRfc3339 (core/src/api/rfc3339.h) and read
// back here. Accepts "YYYY-MM-DD", "T"/"t"/space, "hh:mm:ss" and "Z"/"z" or an offset "+hh:mm" /
// "+hhmm"; refuses a fraction of a second, a missing zone and dates or times that do not exist
// (30 February, 23:59:60). Keeps the calendar rules the documents were always read with
// (Rfc3339Calendar::localDocument): a second 60 carries, offsets may hold any two digits.
std::optional<Instant> parseIso8601(QStringView text);

// The earlier whole second: the fraction is dropped.
Instant truncateToSeconds(Instant time);

}  // namespace orvane

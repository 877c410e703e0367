#pragma once

#include "core/src/util/instant.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace orvane {

// The UTC form of times on the wire and in local files: "2025-01-04T19:04:05Z". The year has at
// least four digits (zero-padded, "-" before a negative one); the fraction of a second is
// dropped, not rounded.
QString formatRfc3339(Instant time);

// Reads a time of the service: "YYYY-MM-DD", then "T", "t" or a space, "hh:mm:ss", an optional
// fraction of any length (kept to the microsecond, the rest dropped), then "Z", "z" or a signed
// offset "+hh:mm" / "+hhmm". A time without a zone, or a date or time of day that does not exist
// (see tryParseRfc3339), throws DateFormatException.
Instant parseRfc3339(const QString& text);

enum class Rfc3339Fraction { accept, refuse };

// How seconds of 60 and offsets are judged. `strict` (the service's times): 60 seconds only at
// 23:59 UTC, read as :59; offsets at most 23:59. `localDocument` (what the local documents have
// always been read with): 60 carries into the next minute but may not change the date, and the
// offset fields may hold any two digits each.
enum class Rfc3339Calendar { strict, localDocument };

// The scanner shared by parseRfc3339 and the local documents' reader (which refuses fractions);
// none when the text is not acceptable. Calendar rules: month 1-12, day 1-31 and existing in its
// month, hour <= 23, minute <= 59, second <= 60 (see Rfc3339Calendar).
std::optional<Instant> tryParseRfc3339(QStringView text, Rfc3339Fraction fraction,
                                       Rfc3339Calendar calendar = Rfc3339Calendar::strict);

}  // namespace orvane

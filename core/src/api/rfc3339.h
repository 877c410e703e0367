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

// The scanner shared by parseRfc3339 and the local documents' reader (which refuses fractions);
// none when the text is not acceptable. Calendar rules: month 1-12, day 1-31 and existing in its
// month, hour <= 23, minute <= 59, second <= 60, where 60 carries into the next minute but may
// not change the date (23:59:60 is refused). Offset fields may hold any two digits each.
std::optional<Instant> tryParseRfc3339(QStringView text, Rfc3339Fraction fraction);

}  // namespace orvane

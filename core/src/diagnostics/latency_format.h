#pragma once

#include <QString>
#include <optional>

namespace orvane {

// Durations of the diagnostics are seconds as reals. "-" for none, NaN or infinity, else the
// whole milliseconds, halves rounded away from zero ("13" for 0.0125 s).
QString formatMillis(std::optional<double> seconds);
// formatMillis followed by "ms", except "-".
QString formatMillisToken(std::optional<double> seconds);

}  // namespace orvane

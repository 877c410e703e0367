/*
 * Turns the arguments of an overlay call into a presentation value, checking the mode word against
 * a fixed table and carrying the whole map along.
 */
#include "platform/src/services/overlay/orvane_overlay_presentation.h"

#include <QLatin1String>
#include <algorithm>
#include <array>

namespace orvane::platform {

namespace {
// The comparison is exact, case included: "Hidden" is refused, and a new mode has to be added here
// before parse() lets it through.
constexpr std::array<QLatin1String, 8> kModes{QLatin1String("hidden"), QLatin1String("listening"),
                                              QLatin1String("paused"), QLatin1String("processing"),
                                              QLatin1String("draft"),  QLatin1String("inserted"),
                                              QLatin1String("failed"), QLatin1String("answer")};
}  // namespace

std::optional<OrvaneOverlayPresentation> OrvaneOverlayPresentation::parse(const OrvaneArgs& args) {
  const std::optional<QString> mode = args.string(QStringLiteral("mode"));
  if (!mode || std::find(kModes.begin(), kModes.end(), *mode) == kModes.end())
    return std::nullopt;
  return OrvaneOverlayPresentation{*mode, args.map()};
}

}  // namespace orvane::platform

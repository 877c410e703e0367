#pragma once

#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"
#include "platform/src/plugin/orvane_args.h"

namespace orvane::platform {

// What "overlayPresent" asks the overlay to show: the mode, and the whole argument map for the
// rest. This parse reads only "mode"; the overlay's own presentation reads every key.
struct OrvaneOverlayPresentation {
  QString mode;
  engine::EncodableMap arguments;

  bool operator==(const OrvaneOverlayPresentation&) const = default;

  // None when "mode" is missing or not one of the eight overlay modes.
  static std::optional<OrvaneOverlayPresentation> parse(const OrvaneArgs& args);
};

}  // namespace orvane::platform

#pragma once

#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The build information of the running host program: its bundle identifier and information
// keys ("CFBundleDisplayName", the versions, the service addresses).
class HostBundle {
 public:
  virtual ~HostBundle() = default;

  // None when the host declares no identifier.
  virtual std::optional<QString> identifier() const = 0;
  // None when the host has no information at all.
  virtual std::optional<engine::EncodableMap> information() const = 0;
};

}  // namespace orvane::platform

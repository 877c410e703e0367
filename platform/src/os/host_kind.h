#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane::platform {

// Which build of the host runs: the shipping application or a development host.
enum class OrvaneHostKind { shipping, devHost };

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::OrvaneHostKind> {
  static constexpr std::string_view type = "OrvaneHostKind";
  static constexpr auto table = std::to_array<WireName<platform::OrvaneHostKind>>({
      {platform::OrvaneHostKind::shipping, "shipping"},
      {platform::OrvaneHostKind::devHost, "devHost"},
  });
};

}  // namespace orvane

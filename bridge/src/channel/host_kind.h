#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// The native side's identity: the shipping application, or a development host.
enum class HostKind { shipping, devHost };

template <>
struct WireNames<HostKind> {
  static constexpr std::string_view type = "HostKind";
  static constexpr auto table = std::to_array<WireName<HostKind>>({
      {HostKind::shipping, "shipping"},
      {HostKind::devHost, "devHost"},
  });
};

}  // namespace orvane

#pragma once

#include <QString>
#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// How a version compares to another: older (`ascending`), equal (`same`) or newer
// (`descending`).
enum class VersionOrder { ascending, same, descending };

template <>
struct WireNames<VersionOrder> {
  static constexpr std::string_view type = "VersionOrder";
  static constexpr auto table = std::to_array<WireName<VersionOrder>>({
      {VersionOrder::ascending, "ascending"},
      {VersionOrder::same, "same"},
      {VersionOrder::descending, "descending"},
  });
};

// Orders two version texts the way update feeds do: runs of digits compare as numbers, runs of
// ASCII letters as text, every other character only separates runs. A trailing letter run marks
// a pre-release (1.0beta is older than 1.0); a trailing number a later release (1.0.1 is newer
// than 1.0, and 1.0 older than 1.0.0).
VersionOrder compareStandardVersions(const QString& left, const QString& right);

}  // namespace orvane

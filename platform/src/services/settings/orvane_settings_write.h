#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"
#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The value types a preference write names; matched exactly against the argument's text.
enum class OrvaneSettingsValueType { string, boolean, integer, real };

// One preference write. Without a type the key is removed; the value is the raw argument, a
// null included, or none when the argument was missing.
struct OrvaneSettingsWrite {
  QString key;
  std::optional<OrvaneSettingsValueType> type;
  std::optional<engine::EncodableValue> value;

  bool operator==(const OrvaneSettingsWrite&) const = default;
};

}  // namespace orvane::platform

namespace orvane {
template <>
struct WireNames<platform::OrvaneSettingsValueType> {
  static constexpr std::string_view type = "OrvaneSettingsValueType";
  static constexpr auto table = std::to_array<WireName<platform::OrvaneSettingsValueType>>({
      {platform::OrvaneSettingsValueType::string, "string"},
      {platform::OrvaneSettingsValueType::boolean, "bool"},
      {platform::OrvaneSettingsValueType::integer, "int"},
      {platform::OrvaneSettingsValueType::real, "double"},
  });
};
}  // namespace orvane

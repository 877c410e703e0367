#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

class SettingsStore;

// The colour scheme of the interface; stored by name in "lumeth.appearance". Dark by default.
enum class LumethColorScheme { light, dark };

template <>
struct WireNames<LumethColorScheme> {
  static constexpr std::string_view type = "LumethColorScheme";
  static constexpr auto table = std::to_array<WireName<LumethColorScheme>>({
      {LumethColorScheme::light, "light"},
      {LumethColorScheme::dark, "dark"},
  });
};

// The stored colour scheme, read and written through the settings store.
struct LumethAppearance {
  static LumethColorScheme current(const SettingsStore& store);
  // `light` for exactly "light"; `dark` for anything else, absence included.
  static LumethColorScheme colorSchemeFor(const std::optional<QString>& text);
  static void select(SettingsStore& store, LumethColorScheme scheme);
  // Rewrites anything but "light" or "dark" (absence included) as "dark"; answers whether it
  // wrote.
  static bool selfHeal(SettingsStore& store);
};

}  // namespace orvane

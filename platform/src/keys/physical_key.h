#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace orvane::platform {

// Virtual key codes that the shortcut logic names.
namespace key_codes {
inline constexpr std::int64_t space = 49;
inline constexpr std::int64_t capsLock = 57;
inline constexpr std::int64_t fn = 63;
}  // namespace key_codes

// One physical key, by its virtual key code.
struct PhysicalKey {
  std::int64_t virtualKeyCode = 0;

  // The key of a logical code ("KeyA", "AltRight"; case-sensitive), or nothing.
  static std::optional<PhysicalKey> fromLogicalCode(QStringView logicalCode);
  // True for the ten modifier key codes 54 to 63 (the sided keys, Caps Lock and Fn).
  static constexpr bool isModifierVirtualKeyCode(std::int64_t code) {
    return code >= 54 && code <= 63;
  }

  // The key's logical code, or nothing for a code the key table does not hold.
  std::optional<QString> logicalCode() const;

  bool operator==(const PhysicalKey&) const = default;
};

}  // namespace orvane::platform

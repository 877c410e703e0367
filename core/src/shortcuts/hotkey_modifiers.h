#pragma once

#include <QList>
#include <QStringList>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// A set of modifiers, kept as a bit mask (bit i for the modifier at position i of
// HotkeyModifier): equality and hashing never depend on the order members were added, and
// listing runs in HotkeyModifier order, the order in which modifier lists are written.
class HotkeyModifiers {
 public:
  constexpr HotkeyModifiers() = default;
  constexpr HotkeyModifiers(std::initializer_list<HotkeyModifier> modifiers) {
    for (const auto modifier : modifiers)
      insert(modifier);
  }

  static constexpr HotkeyModifiers fromMask(std::uint8_t mask) {
    HotkeyModifiers set;
    set.mask_ = mask & kAllBits;
    return set;
  }

  constexpr bool contains(HotkeyModifier modifier) const { return (mask_ & bit(modifier)) != 0; }
  constexpr void insert(HotkeyModifier modifier) { mask_ |= bit(modifier); }
  constexpr void remove(HotkeyModifier modifier) { mask_ &= ~bit(modifier); }
  constexpr bool isEmpty() const { return mask_ == 0; }
  constexpr int size() const { return std::popcount(mask_); }
  constexpr std::uint8_t mask() const { return mask_; }

  // The members in HotkeyModifier order.
  QList<HotkeyModifier> toList() const;
  // Their wire names ("control", "alt", "shift", "meta") in that order.
  QStringList wireNames() const;

  friend constexpr bool operator==(HotkeyModifiers, HotkeyModifiers) = default;

 private:
  static constexpr std::uint8_t kAllBits = 0x0F;
  static constexpr std::uint8_t bit(HotkeyModifier modifier) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(modifier));
  }

  std::uint8_t mask_ = 0;
};

}  // namespace orvane

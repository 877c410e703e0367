#pragma once

#include <QList>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "platform/src/keys/shortcut_enums.h"

namespace orvane::platform {

// A set of plain modifiers as a bit mask (bit i for the modifier at position i of
// ModifierKey): equal sets compare and hash alike whatever order they were built in, and
// listing runs in ModifierKey order.
class ModifierSet {
 public:
  constexpr ModifierSet() = default;
  constexpr ModifierSet(std::initializer_list<ModifierKey> modifiers) {
    for (const auto modifier : modifiers)
      insert(modifier);
  }

  constexpr bool contains(ModifierKey modifier) const { return (mask_ & bit(modifier)) != 0; }
  constexpr void insert(ModifierKey modifier) { mask_ |= bit(modifier); }
  constexpr void remove(ModifierKey modifier) {
    mask_ &= static_cast<std::uint8_t>(~bit(modifier));
  }
  constexpr bool isEmpty() const { return mask_ == 0; }
  constexpr int size() const { return std::popcount(mask_); }
  constexpr std::uint8_t mask() const { return mask_; }
  // True when the set holds at least one of `others`.
  constexpr bool intersects(ModifierSet others) const { return (mask_ & others.mask_) != 0; }

  // The members in ModifierKey order.
  QList<ModifierKey> toList() const;

  friend constexpr bool operator==(ModifierSet, ModifierSet) = default;

 private:
  static constexpr std::uint8_t bit(ModifierKey modifier) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(modifier));
  }

  std::uint8_t mask_ = 0;
};

}  // namespace orvane::platform

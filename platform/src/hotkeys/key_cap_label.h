#pragma once

#include <QString>
#include <cstdint>
#include <variant>

#include "platform/src/keys/shortcut_enums.h"

namespace orvane::platform {

// One display token of a chord, drawn as a key cap by the screens.
namespace key_cap {
struct Literal {  // shown as the text itself
  QString text;
  bool operator==(const Literal&) const = default;
};
struct LocalizationKey {  // shown as the message of this key in the user's language
  QString key;
  bool operator==(const LocalizationKey&) const = default;
};
struct ModifierSymbol {  // shown as the modifier's symbol
  ModifierKey modifier = ModifierKey::fn;
  bool operator==(const ModifierSymbol&) const = default;
};
struct Unresolved {  // a key that has no label
  std::int64_t virtualKeyCode = 0;
  bool operator==(const Unresolved&) const = default;
};
}  // namespace key_cap

using KeyCapLabel = std::variant<key_cap::Literal, key_cap::LocalizationKey,
                                 key_cap::ModifierSymbol, key_cap::Unresolved>;

}  // namespace orvane::platform

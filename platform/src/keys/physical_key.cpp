/*
 * Converts between logical codes and virtual key codes through KeyTable; a code the table does not
 * hold gives nothing in either direction.
 */
#include "platform/src/keys/physical_key.h"

#include "platform/src/keys/key_table.h"

namespace orvane::platform {

std::optional<PhysicalKey> PhysicalKey::fromLogicalCode(QStringView logicalCode) {
  const auto code = KeyTable::virtualKeyCode(logicalCode);
  if (!code)
    return std::nullopt;
  return PhysicalKey{*code};
}

std::optional<QString> PhysicalKey::logicalCode() const {
  return KeyTable::logicalCode(virtualKeyCode);
}

}  // namespace orvane::platform

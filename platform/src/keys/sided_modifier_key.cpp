/*
 * Answers questions about the sided modifier keys from one constant table, read in two directions.
 * A key indexes kRows directly by its enum value, while a virtual key code goes through
 * kRowByCode, an index built at compile time, and rowForCode turns a miss into null. The logical
 * code is not stored here but looked up in KeyTable.
 */
#include "platform/src/keys/sided_modifier_key.h"

#include <array>

#include "platform/src/keys/key_table.h"

namespace orvane::platform {
namespace {

struct Row {
  SidedModifierKey key;
  std::int64_t code;
  ModifierKey kind;
  const char* localizationKey;
};

// Rows must stand in SidedModifierKey order, since sidedModifierInfo uses the enum value as the
// index; a swapped row would return another key's attributes.
constexpr auto kRows = std::to_array<Row>({
    {SidedModifierKey::leftCommand, 55, ModifierKey::command, "keyLeftCommand"},
    {SidedModifierKey::rightCommand, 54, ModifierKey::command, "keyRightCommand"},
    {SidedModifierKey::leftOption, 58, ModifierKey::option, "keyLeftOption"},
    {SidedModifierKey::rightOption, 61, ModifierKey::option, "keyRightOption"},
    {SidedModifierKey::leftShift, 56, ModifierKey::shift, "keyLeftShift"},
    {SidedModifierKey::rightShift, 60, ModifierKey::shift, "keyRightShift"},
    {SidedModifierKey::leftControl, 59, ModifierKey::control, "keyLeftControl"},
    {SidedModifierKey::rightControl, 62, ModifierKey::control, "keyRightControl"},
});

// Every sided key's code lies in 54...62; the index is the code minus 54.
constexpr std::int64_t kFirstCode = 54;
constexpr std::int64_t kLastCode = 62;

// Inverts kRows: code 54 (rightCommand) has slot 0, which holds row 1. Code 57 (Caps Lock) has no
// row, so slot 3 keeps -1.
constexpr auto kRowByCode = [] {
  std::array<int, kLastCode - kFirstCode + 1> index{};
  index.fill(-1);
  for (int row = 0; row < static_cast<int>(kRows.size()); ++row)
    index[static_cast<std::size_t>(kRows[static_cast<std::size_t>(row)].code - kFirstCode)] = row;
  return index;
}();

const Row* rowForCode(std::int64_t code) {
  if (code < kFirstCode || code > kLastCode)
    return nullptr;
  const int row = kRowByCode[static_cast<std::size_t>(code - kFirstCode)];
  return row < 0 ? nullptr : &kRows[static_cast<std::size_t>(row)];
}

}  // namespace

SidedModifierInfo sidedModifierInfo(SidedModifierKey key) {
  const Row& row = kRows[static_cast<std::size_t>(key)];
  return {row.code, row.kind, KeyTable::logicalCode(row.code).value_or(QString()),
          QString::fromLatin1(row.localizationKey)};
}

std::optional<SidedModifierKey> sidedModifierKey(std::int64_t virtualKeyCode) {
  const Row* row = rowForCode(virtualKeyCode);
  if (!row)
    return std::nullopt;
  return row->key;
}

std::optional<ModifierKey> sidedModifierKind(std::int64_t virtualKeyCode) {
  const Row* row = rowForCode(virtualKeyCode);
  if (!row)
    return std::nullopt;
  return row->kind;
}

}  // namespace orvane::platform

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvane::platform {

// How a row of the key table takes part in the look-ups.
enum class KeyRole {
  ordinary,  // a key of its own that a keyed chord may use
  alias,     // a second name of an ordinary key's code ("PrintScreen" shares F13's code)
  modifier,  // a modifier key
};

// One physical key: its logical code (the W3C UI Events `code` value), its virtual key code
// (the macOS codes that the stored tables use; F21 to F24, which those codes lack, get codes
// of our own from 1021 up) and its key name in the XKB keycodes ("AC01", "RALT", "FK13").
struct KeyTableRow {
  std::string_view logicalCode;
  std::int64_t virtualKeyCode = 0;
  std::string_view xkbName;  // empty for a key that never reaches the X server (Fn)
  KeyRole role = KeyRole::ordinary;
};

// The committed key table and the look-ups built from it once, on first use.
class KeyTable {
 public:
  static std::span<const KeyTableRow> rows();

  // The code of an ordinary key (aliases included, modifiers excluded) by logical code.
  static std::optional<std::int64_t> ordinaryVirtualKeyCode(QStringView logicalCode);
  // The code of any key of the table by logical code (case-sensitive).
  static std::optional<std::int64_t> virtualKeyCode(QStringView logicalCode);
  // The logical code of a virtual key code: an ordinary key's own name (never an alias:
  // 105 is "F13"), or a modifier key's name.
  static std::optional<QString> logicalCode(std::int64_t virtualKeyCode);
  // The XKB key name of a virtual key code's own key (105 is "FK13"); none for Fn.
  static std::optional<QString> xkbName(std::int64_t virtualKeyCode);
  // Every XKB key that gives the code, its own key first (105: "FK13", "PRSC"): the keys a
  // chord on that code must watch.
  static QStringList xkbNames(std::int64_t virtualKeyCode);
  // The virtual key code of an XKB key name ("PRSC" and "FK13" both give 105).
  static std::optional<std::int64_t> virtualKeyCodeForXkbName(QStringView xkbName);
};

}  // namespace orvane::platform

/*
 * Translates between logical key names, virtual key codes and XKB key names, with one constant
 * table as the source. The first query builds hash indexes from the table, and later queries read
 * those same indexes. Codes 105, 107 and 113 each belong to two rows, an F key and an alias, so a
 * trip from name to code and back can end at a different name. Input that is not in the table
 * gives an empty result.
 */
#include "platform/src/keys/key_table.h"

#include <QHash>
#include <array>

namespace orvane::platform {
namespace {

using R = KeyRole;

// Letters, digits and punctuation sit where a US keyboard has them; the XKB names are those
// of the evdev and base keycodes.
constexpr auto kRows = std::to_array<KeyTableRow>({
    {"KeyA", 0, "AC01", R::ordinary},
    {"KeyS", 1, "AC02", R::ordinary},
    {"KeyD", 2, "AC03", R::ordinary},
    {"KeyF", 3, "AC04", R::ordinary},
    {"KeyH", 4, "AC06", R::ordinary},
    {"KeyG", 5, "AC05", R::ordinary},
    {"KeyZ", 6, "AB01", R::ordinary},
    {"KeyX", 7, "AB02", R::ordinary},
    {"KeyC", 8, "AB03", R::ordinary},
    {"KeyV", 9, "AB04", R::ordinary},
    {"KeyB", 11, "AB05", R::ordinary},
    {"KeyQ", 12, "AD01", R::ordinary},
    {"KeyW", 13, "AD02", R::ordinary},
    {"KeyE", 14, "AD03", R::ordinary},
    {"KeyR", 15, "AD04", R::ordinary},
    {"KeyY", 16, "AD06", R::ordinary},
    {"KeyT", 17, "AD05", R::ordinary},
    {"KeyO", 31, "AD09", R::ordinary},
    {"KeyU", 32, "AD07", R::ordinary},
    {"KeyI", 34, "AD08", R::ordinary},
    {"KeyP", 35, "AD10", R::ordinary},
    {"KeyL", 37, "AC09", R::ordinary},
    {"KeyJ", 38, "AC07", R::ordinary},
    {"KeyK", 40, "AC08", R::ordinary},
    {"KeyN", 45, "AB06", R::ordinary},
    {"KeyM", 46, "AB07", R::ordinary},
    {"Digit1", 18, "AE01", R::ordinary},
    {"Digit2", 19, "AE02", R::ordinary},
    {"Digit3", 20, "AE03", R::ordinary},
    {"Digit4", 21, "AE04", R::ordinary},
    {"Digit6", 22, "AE06", R::ordinary},
    {"Digit5", 23, "AE05", R::ordinary},
    {"Digit9", 25, "AE09", R::ordinary},
    {"Digit7", 26, "AE07", R::ordinary},
    {"Digit8", 28, "AE08", R::ordinary},
    {"Digit0", 29, "AE10", R::ordinary},
    {"Equal", 24, "AE12", R::ordinary},
    {"Minus", 27, "AE11", R::ordinary},
    {"BracketRight", 30, "AD12", R::ordinary},
    {"BracketLeft", 33, "AD11", R::ordinary},
    {"Quote", 39, "AC11", R::ordinary},
    {"Semicolon", 41, "AC10", R::ordinary},
    {"Backslash", 42, "BKSL", R::ordinary},
    {"Comma", 43, "AB08", R::ordinary},
    {"Slash", 44, "AB10", R::ordinary},
    {"Period", 47, "AB09", R::ordinary},
    {"Backquote", 50, "TLDE", R::ordinary},
    {"Enter", 36, "RTRN", R::ordinary},
    {"Tab", 48, "TAB", R::ordinary},
    {"Space", 49, "SPCE", R::ordinary},
    {"Backspace", 51, "BKSP", R::ordinary},
    {"Escape", 53, "ESC", R::ordinary},
    {"Insert", 114, "INS", R::ordinary},
    {"Delete", 117, "DELE", R::ordinary},
    {"Home", 115, "HOME", R::ordinary},
    {"End", 119, "END", R::ordinary},
    {"PageUp", 116, "PGUP", R::ordinary},
    {"PageDown", 121, "PGDN", R::ordinary},
    {"ArrowLeft", 123, "LEFT", R::ordinary},
    {"ArrowRight", 124, "RGHT", R::ordinary},
    {"ArrowDown", 125, "DOWN", R::ordinary},
    {"ArrowUp", 126, "UP", R::ordinary},
    {"NumpadDecimal", 65, "KPDL", R::ordinary},
    {"NumpadMultiply", 67, "KPMU", R::ordinary},
    {"NumpadAdd", 69, "KPAD", R::ordinary},
    {"NumpadDivide", 75, "KPDV", R::ordinary},
    {"NumpadEnter", 76, "KPEN", R::ordinary},
    {"NumpadSubtract", 78, "KPSU", R::ordinary},
    {"Numpad0", 82, "KP0", R::ordinary},
    {"Numpad1", 83, "KP1", R::ordinary},
    {"Numpad2", 84, "KP2", R::ordinary},
    {"Numpad3", 85, "KP3", R::ordinary},
    {"Numpad4", 86, "KP4", R::ordinary},
    {"Numpad5", 87, "KP5", R::ordinary},
    {"Numpad6", 88, "KP6", R::ordinary},
    {"Numpad7", 89, "KP7", R::ordinary},
    {"Numpad8", 91, "KP8", R::ordinary},
    {"Numpad9", 92, "KP9", R::ordinary},
    {"CapsLock", 57, "CAPS", R::ordinary},
    {"PrintScreen", 105, "PRSC", R::alias},
    {"ScrollLock", 107, "SCLK", R::alias},
    {"Pause", 113, "PAUS", R::alias},
    {"F1", 122, "FK01", R::ordinary},
    {"F2", 120, "FK02", R::ordinary},
    {"F3", 99, "FK03", R::ordinary},
    {"F4", 118, "FK04", R::ordinary},
    {"F5", 96, "FK05", R::ordinary},
    {"F6", 97, "FK06", R::ordinary},
    {"F7", 98, "FK07", R::ordinary},
    {"F8", 100, "FK08", R::ordinary},
    {"F9", 101, "FK09", R::ordinary},
    {"F10", 109, "FK10", R::ordinary},
    {"F11", 103, "FK11", R::ordinary},
    {"F12", 111, "FK12", R::ordinary},
    {"F13", 105, "FK13", R::ordinary},
    {"F14", 107, "FK14", R::ordinary},
    {"F15", 113, "FK15", R::ordinary},
    {"F16", 106, "FK16", R::ordinary},
    {"F17", 64, "FK17", R::ordinary},
    {"F18", 79, "FK18", R::ordinary},
    {"F19", 80, "FK19", R::ordinary},
    {"F20", 90, "FK20", R::ordinary},
    {"F21", 1021, "FK21", R::ordinary},
    {"F22", 1022, "FK22", R::ordinary},
    {"F23", 1023, "FK23", R::ordinary},
    {"F24", 1024, "FK24", R::ordinary},
    {"MetaRight", 54, "RWIN", R::modifier},
    {"MetaLeft", 55, "LWIN", R::modifier},
    {"ShiftLeft", 56, "LFSH", R::modifier},
    {"ShiftRight", 60, "RTSH", R::modifier},
    {"AltLeft", 58, "LALT", R::modifier},
    {"AltRight", 61, "RALT", R::modifier},
    {"ControlLeft", 59, "LCTL", R::modifier},
    {"ControlRight", 62, "RCTL", R::modifier},
    {"Fn", 63, "", R::modifier},
});

// Passes the length explicitly, so the view needs no terminating zero. The table's names are plain
// ASCII, which Latin-1 decodes unchanged.
QString text(std::string_view view) {
  return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// `ordinaryByName` also holds the alias rows; it lacks just the modifier keys. Both name indexes
// can map two names to one code, while `nameByCode` keeps a single name per code.
struct Lookups {
  QHash<QString, std::int64_t> ordinaryByName;
  QHash<QString, std::int64_t> codeByName;
  QHash<std::int64_t, QString> nameByCode;
  QHash<std::int64_t, QStringList> xkbNamesByCode;  // the code's own key first
  QHash<QString, std::int64_t> codeByXkbName;
};

// Works in two passes: lookups by name take the rows in table order, since logical and XKB names
// are unique, but lookups by code need the rows in role order, since codes are not.
Lookups buildLookups() {
  Lookups lookups;
  for (const auto& row : kRows) {
    const QString name = text(row.logicalCode);
    lookups.codeByName.insert(name, row.virtualKeyCode);
    if (row.role != KeyRole::modifier)
      lookups.ordinaryByName.insert(name, row.virtualKeyCode);
    // Fn has no XKB name; without this test an empty string would be found as code 63.
    if (!row.xkbName.empty())
      lookups.codeByXkbName.insert(text(row.xkbName), row.virtualKeyCode);
  }
  // A code's own name: its ordinary key (never an alias), then the modifier keys; aliases
  // only add their XKB key after the own one.
  for (const auto role : {KeyRole::ordinary, KeyRole::modifier, KeyRole::alias}) {
    // The PrintScreen row stands before F13 in the table, so one pass in table order would put
    // PRSC first for code 105. Going role by role gives FK13, then PRSC.
    for (const auto& row : kRows) {
      if (row.role != role)
        continue;
      // Inserting into a QHash replaces the present value, so an alias, coming last, would turn
      // the name of 105 from F13 into PrintScreen.
      if (role != KeyRole::alias)
        lookups.nameByCode.insert(row.virtualKeyCode, text(row.logicalCode));
      // The subscript creates an empty list on a code's first XKB name, and a later alias appends
      // to it. Fn never gets an entry.
      if (!row.xkbName.empty())
        lookups.xkbNamesByCode[row.virtualKeyCode].append(text(row.xkbName));
    }
  }
  return lookups;
}

// The static is initialised once even if several threads ask first, and is read-only afterwards.
const Lookups& lookups() {
  static const Lookups built = buildLookups();
  return built;
}

// Absence needs an optional of its own, because 0 is a real code: KeyA. The value is returned as a
// copy, so callers hold no reference into the hash.
template <typename Key, typename Value, typename Probe>
std::optional<Value> find(const QHash<Key, Value>& hash, const Probe& key) {
  const auto found = hash.constFind(key);
  if (found == hash.constEnd())
    return std::nullopt;
  return *found;
}

}  // namespace

// The span views static storage and stays valid for the whole run. It includes the alias rows, so
// a caller that walks it meets codes 105, 107 and 113 twice.
std::span<const KeyTableRow> KeyTable::rows() {
  return kRows;
}

// ShiftLeft finds nothing here, while `virtualKeyCode` gives 56 for it; PrintScreen is accepted by
// both and gives 105. Matching is exact, including case.
std::optional<std::int64_t> KeyTable::ordinaryVirtualKeyCode(QStringView logicalCode) {
  return find(lookups().ordinaryByName, logicalCode.toString());
}

std::optional<std::int64_t> KeyTable::virtualKeyCode(QStringView logicalCode) {
  return find(lookups().codeByName, logicalCode.toString());
}

// Not a strict inverse of `virtualKeyCode`: PrintScreen gives 105, and 105 gives F13.
std::optional<QString> KeyTable::logicalCode(std::int64_t virtualKeyCode) {
  return find(lookups().nameByCode, virtualKeyCode);
}

std::optional<QString> KeyTable::xkbName(std::int64_t virtualKeyCode) {
  const QStringList names = xkbNames(virtualKeyCode);
  // Covers both an unknown code and Fn, which has a row but no XKB name; taking the first element
  // of an empty list is not allowed.
  if (names.isEmpty())
    return std::nullopt;
  return names.first();
}

QStringList KeyTable::xkbNames(std::int64_t virtualKeyCode) {
  // `value` gives an empty list for a missing code and, unlike the subscript, adds no entry to the
  // shared hash.
  return lookups().xkbNamesByCode.value(virtualKeyCode);
}

// Accepts alias names as well, so PRSC and FK13 both give 105, although `xkbName` answers FK13 for
// that code.
std::optional<std::int64_t> KeyTable::virtualKeyCodeForXkbName(QStringView xkbName) {
  return find(lookups().codeByXkbName, xkbName.toString());
}

}  // namespace orvane::platform

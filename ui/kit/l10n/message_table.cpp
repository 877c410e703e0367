/*
 * Finds messages by key in the constant table and writes a text form back as a template.
 */
#include "ui/kit/l10n/message_table.h"

#include <algorithm>

namespace orvane {

const MessageEntry* L10nMessageTable::find(QStringView key) const {
  const std::u16string_view wanted(key.utf16(), static_cast<std::size_t>(key.size()));
  // Depends on the entries being sorted by code unit, the order that u16string_view compares in.
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), wanted,
      [](const MessageEntry& entry, std::u16string_view k) { return entry.key < k; });
  // lower_bound stops at the first key not below the wanted one, which may be a different, larger
  // key.
  if (it == entries.end() || it->key != wanted)
    return nullptr;
  return &*it;
}

QString L10nMessageTable::templateOf(MessageForm form) const {
  QString text;
  for (const MessagePiece& piece : piecesOf(form)) {
    if (piece.argument == kLiteralPiece) {
      text += toStringView(piece.text);
    } else {
      text += u'{';
      text += toStringView(arguments[static_cast<std::size_t>(piece.argument)].name);
      text += u'}';
    }
  }
  return text;
}

}  // namespace orvane

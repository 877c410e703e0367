/*
 * Maps each intent to its field in the table and builds changed copies, leaving the original as it
 * was.
 */
#include "core/src/shortcuts/binding_table.h"

#include <utility>

namespace orvane {

const ShortcutBinding& BindingTable::operator[](ShortcutIntent intent) const {
  switch (intent) {
    case ShortcutIntent::voiceInput:
      return voiceInput;
    case ShortcutIntent::meeting:
      return meeting;
    case ShortcutIntent::quickCapture:
      return quickCapture;
  }
  // Reached only for a value that is none of the cases above.
  return voiceInput;
}

ShortcutBinding& BindingTable::slot(ShortcutIntent intent) {
  // Casting const away is valid here because slot itself runs on a non-const table.
  return const_cast<ShortcutBinding&>(std::as_const(*this)[intent]);
}

BindingTable BindingTable::withBinding(ShortcutIntent intent, ShortcutBinding binding) const {
  BindingTable table = *this;
  table.slot(intent) = std::move(binding);
  return table;
}

BindingTable BindingTable::withChord(ShortcutIntent intent,
                                     std::optional<StoredChord> chord) const {
  return withBinding(intent, ShortcutBinding{std::move(chord), (*this)[intent].trigger});
}

bool BindingTable::hasAnyBinding() const {
  // Counts chords with no hot-key form too, so this can be true while registrableBindings is
  // empty.
  return voiceInput.chord || meeting.chord || quickCapture.chord;
}

QList<HotkeyBinding> BindingTable::registrableBindings() const {
  QList<HotkeyBinding> bindings;
  for (const auto intent : wireValues<ShortcutIntent>()) {
    const auto& chord = (*this)[intent].chord;
    // An unbound intent and a chord without a registrable form both end as nullopt and are
    // skipped.
    if (const auto registrable = chord ? chord->asHotkeyChord() : std::nullopt)
      bindings.append(HotkeyBinding{intent, *registrable});
  }
  return bindings;
}

}  // namespace orvane

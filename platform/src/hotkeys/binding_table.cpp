/*
 * Maps an intent to its binding and answers questions about the table as a whole. The const
 * operator[] holds the mapping; the mutable one and involvesFn() go through it, while
 * hasAnyBinding() names the fields itself and has to be extended by hand for a new one.
 */
#include "platform/src/hotkeys/binding_table.h"

namespace orvane::platform {

BindingTable BindingTable::fnPreset() {
  return {{Chord::fnAlone(), TriggerMode::toggle},
          {Chord::fnShift(), TriggerMode::toggle},
          {Chord::fnSpace(), TriggerMode::toggle}};
}

const ShortcutBinding& BindingTable::operator[](ShortcutIntent intent) const {
  switch (intent) {
    case ShortcutIntent::voiceInput:
      return voiceInput;
    case ShortcutIntent::meeting:
      return meeting;
    case ShortcutIntent::quickCapture:
      break;
  }
  return quickCapture;
}

ShortcutBinding& BindingTable::operator[](ShortcutIntent intent) {
  // std::as_const selects the const overload; without it this operator would call itself without
  // end. Casting const away is allowed because the object is not const here.
  return const_cast<ShortcutBinding&>(std::as_const(*this)[intent]);
}

bool BindingTable::hasAnyBinding() const {
  return voiceInput.chord || meeting.chord || quickCapture.chord;
}

bool BindingTable::involvesFn() const {
  for (const auto intent : wireValues<ShortcutIntent>()) {
    const auto& chord = (*this)[intent].chord;
    if (chord && chord->involvesFn())
      return true;
  }
  return false;
}

}  // namespace orvane::platform

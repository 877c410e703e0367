#pragma once

#include <QList>
#include <optional>

#include "core/src/shortcuts/hotkey_binding.h"
#include "core/src/shortcuts/shortcut_binding.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// The application-owned table of the three bindings. The default value is the empty table:
// three unbound `toggle` bindings.
struct BindingTable {
  ShortcutBinding voiceInput;
  ShortcutBinding meeting;
  ShortcutBinding quickCapture;

  bool operator==(const BindingTable&) const = default;

  const ShortcutBinding& operator[](ShortcutIntent intent) const;

  // A copy with the intent's binding replaced.
  BindingTable withBinding(ShortcutIntent intent, ShortcutBinding binding) const;
  // A copy with the intent bound to `chord` (nothing unbinds), keeping its trigger mode.
  BindingTable withChord(ShortcutIntent intent, std::optional<StoredChord> chord) const;

  bool hasAnyBinding() const;
  // One binding per intent whose chord has a registrable form, in intent order.
  QList<HotkeyBinding> registrableBindings() const;

 private:
  ShortcutBinding& slot(ShortcutIntent intent);
};

}  // namespace orvane

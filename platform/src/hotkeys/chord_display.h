#pragma once

#include <QList>
#include <QString>

#include "platform/src/hotkeys/key_cap_label.h"
#include "platform/src/hotkeys/shortcut_binding.h"

namespace orvane::platform {

class KeyboardLayout;

// How chords are shown: key-cap tokens for the screens, compact texts for logs and summaries.
class ChordDisplay {
 public:
  // One token per modifier in display order, then the key's label for a keyed chord; a
  // single-modifier chord is its sided key's message key (unresolved for another code).
  static QList<KeyCapLabel> displayTokens(const Chord& chord, const KeyboardLayout* layout);
  // The modifier symbols joined, then a keyed chord's logical code ("⌥Space", "⌘key10");
  // a single-modifier chord's sided key name ("rightOption") or "key" and its code.
  static QString diagnosticDescription(const Chord& chord);
  // "off" for an unbound binding, else the chord's text and the trigger ("Fn (toggle)").
  static QString diagnosticLabel(const ShortcutBinding& binding);
};

}  // namespace orvane::platform

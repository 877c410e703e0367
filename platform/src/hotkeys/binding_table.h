#pragma once

#include "platform/src/hotkeys/shortcut_binding.h"

namespace orvane::platform {

// The bindings of the three intents.
struct BindingTable {
  ShortcutBinding voiceInput;
  ShortcutBinding meeting;
  ShortcutBinding quickCapture;

  // The table of a first launch and of a reset: Fn alone, Fn with Shift, Fn with Space.
  static BindingTable fnPreset();

  const ShortcutBinding& operator[](ShortcutIntent intent) const;
  ShortcutBinding& operator[](ShortcutIntent intent);

  // True when at least one intent has a chord.
  bool hasAnyBinding() const;
  // True when any chord is a modifier-only or keyed chord with Fn in its set.
  bool involvesFn() const;

  bool operator==(const BindingTable&) const = default;
};

}  // namespace orvane::platform

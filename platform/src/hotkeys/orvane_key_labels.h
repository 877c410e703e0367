#pragma once

#include <QString>

#include "platform/src/hotkeys/key_cap_label.h"

namespace orvane::platform {

class KeyboardLayout;

// Plain-text key labels, as the legacy hot-key methods answer them.
class OrvaneKeyLabels {
 public:
  // The label of a logical key name under `layout`: "Key ?" for a blank name, the key's label
  // for an ordinary key, and the trimmed name itself for anything else (modifier names too).
  static QString label(const QString& logicalCode, const KeyboardLayout* layout);
  // A token as text: a localization key stays the key; an unresolved key is "Key " and its code.
  static QString render(const KeyCapLabel& label);
};

}  // namespace orvane::platform

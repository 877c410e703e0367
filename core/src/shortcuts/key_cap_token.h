#pragma once

#include <QString>

#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// One key cap of a chord as the native side describes it. `value` is the modifier's name for
// `modifier`, the text to show for `literal`, a message key for `l10n`, and empty for
// `unresolved`, whose `keyCode` is the platform key code that had no label.
struct KeyCapToken {
  KeyCapTokenKind kind = KeyCapTokenKind::literal;
  QString value;
  int keyCode = 0;

  bool operator==(const KeyCapToken&) const = default;
};

}  // namespace orvane

#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

#include "platform/src/hotkeys/key_cap_label.h"

namespace orvane::platform {

class KeyboardLayout;

// The label of one key: a fixed name for the special keys, else what the user's layout types
// on it, else unresolved.
class KeyCodeLabel {
 public:
  // `layout` is the user's current layout, or nullptr when none is known. Off the main thread
  // no layout is consulted.
  static KeyCapLabel label(std::int64_t virtualKeyCode, const KeyboardLayout* layout);

  // Keys labelled by name whatever the layout (Return, arrows, function keys, ...).
  static const QHash<std::int64_t, QString>& specialKeys();
};

}  // namespace orvane::platform

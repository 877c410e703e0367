#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// One intent's binding in the native-owned table. `ref` is the native table's opaque chord
// reference; no ref means the intent is off. The default value is the unbound binding.
struct NativeShortcutBinding {
  std::optional<QString> ref;
  TriggerMode trigger = TriggerMode::toggle;
  QList<KeyCapToken> displayTokens;
  QString diagnostic = QStringLiteral("off");

  bool operator==(const NativeShortcutBinding&) const = default;
};

}  // namespace orvane

#pragma once

#include <QList>
#include <QString>

#include "core/src/shortcuts/key_cap_token.h"

namespace orvane {

// A ready-made chord that the native table offers for an intent.
struct NativePresetOption {
  QString ref;
  QList<KeyCapToken> displayTokens;
  QString diagnostic;
  bool isCurrent = false;

  bool operator==(const NativePresetOption&) const = default;
};

}  // namespace orvane

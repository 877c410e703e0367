#pragma once

#include <QString>

namespace orvane {

// The built-in label of a key identifier, used when the platform names no label: a table of
// named keys ("Escape" gives "Esc", "ArrowUp" gives "↑"), "KeyA" gives "A", "Digit7" gives
// "7", "Numpad7" gives "Num 7", a blank key gives "Key ?", any other key is its own label.
QString defaultKeyLabel(const QString& key);

}  // namespace orvane

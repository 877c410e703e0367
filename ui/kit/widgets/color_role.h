#pragma once

#include <QColor>
#include <functional>

#include "ui/kit/theme/orvane_colors.h"

namespace orvane {

// A colour chosen from the palette when painting, so it follows appearance changes
// (for example `[](const OrvaneColors& c) { return c.danger; }`).
using ColorRole = std::function<QColor(const OrvaneColors&)>;

// The role's colour, or `fallback` when no role is given.
inline QColor resolve(const ColorRole& role, const OrvaneColors& colors, const QColor& fallback) {
  return role ? role(colors) : fallback;
}

}  // namespace orvane

#pragma once

#include <QString>

#include "ui/kit/theme/text_role.h"
#include "ui/kit/widgets/color_role.h"

namespace orvane {

class TextBlockView;

// The colour roles that text lines use most.
ColorRole inkRole();
ColorRole mutedRole();
ColorRole dangerRole();
ColorRole successRole();
ColorRole warningRole();

// A line of text in a role; the line is never shorter than the font's own height, so the
// tight caption role keeps its descenders when it wraps.
void setLine(TextBlockView* view, const QString& text, OrvaneTextRole role, ColorRole color);

}  // namespace orvane

/*
 * Supplies pickers for the common text colours and gives a text view its content. The view gets a
 * builder, not a finished block, so font, colour and line height are looked up in the theme passed
 * at each build.
 */
#include "ui/kit/widgets/text_line.h"

#include <QFontMetricsF>

#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

ColorRole inkRole() {
  return [](const OrvaneColors& c) { return c.ink; };
}
ColorRole mutedRole() {
  return [](const OrvaneColors& c) { return c.inkMuted; };
}
ColorRole dangerRole() {
  return [](const OrvaneColors& c) { return c.danger; };
}
ColorRole successRole() {
  return [](const OrvaneColors& c) { return c.success; };
}
ColorRole warningRole() {
  return [](const OrvaneColors& c) { return c.warning; };
}

void setLine(TextBlockView* view, const QString& text, OrvaneTextRole role, ColorRole color) {
  // Read aloud as it is shown.
  view->setAccessibleName(text);
  // Everything is captured by value, because the builder runs long after this call has returned.
  view->setBuilder([text, role, color](const Theme& t) {
    const QFont font = t.font(role);
    return TextBlock(text, font, resolve(color, t.colors(), t.colors().ink),
                     std::max(t.lineHeight(role), QFontMetricsF(font).height()));
  });
}

}  // namespace orvane

/*
 * Paints a one-line outlined pill sized to its upper-cased label. The setters store a value and
 * ask for a repaint, and measuring, painting and the accessible name all go through shownLabel(),
 * so they agree on the text.
 */
#include "ui/kit/widgets/orvane_tag.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

constexpr int kPaddingX = 6;
constexpr int kPaddingY = 2;

}  // namespace

OrvaneTag::OrvaneTag(const Theme& theme, const QString& label, ColorRole color, QWidget* parent)
    : ThemedWidget(theme, parent), label_(label), color_(std::move(color)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(shownLabel());
}

void OrvaneTag::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(shownLabel());
  updateGeometry();
  update();
}

// The colour has no part in sizeHint(), so a repaint is enough here, while setLabel() also needs
// new geometry.
void OrvaneTag::setColor(ColorRole color) {
  color_ = std::move(color);
  update();
}

QSize OrvaneTag::sizeHint() const {
  const qreal text = textAdvance(theme().font(OrvaneTextRole::pill), shownLabel());
  // The line box of a 1.0 line height is the font size; the cap height needs a little more.
  const qreal line = std::max(theme().lineHeight(OrvaneTextRole::pill),
                              theme().textPixels(textSpec(OrvaneTextRole::pill).size) * 1.3);
  // The extra 2 is the 1-pixel border on both sides, matching the inset in paintEvent(): a text
  // 30.2 wide gives 31 + 12 + 2 = 45.
  return QSize(int(std::ceil(text)) + 2 * kPaddingX + 2, int(std::ceil(line)) + 2 * kPaddingY + 2);
}

void OrvaneTag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box(rect());
  paintBox(painter, box, BoxStyle{Qt::transparent, box.height() / 2, false, colors().line, 1, {}});
  drawElidedLine(painter,
                 box.adjusted(kPaddingX + 1, kPaddingY + 1, -kPaddingX - 1, -kPaddingY - 1),
                 shownLabel(), theme().font(OrvaneTextRole::pill),
                 resolve(color_, colors(), colors().inkMuted), Qt::AlignHCenter);
}

}  // namespace orvane

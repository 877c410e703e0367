/*
 * Paints a bordered pill with an optional icon before its label. Hover drives hover_ between 0 and
 * 1, and borderColor() blends the resting and hovered colours by that value. Measuring and
 * painting each build their own LabelRow, so label, text style, icon and icon size have to agree
 * between the two.
 */
#include "ui/kit/widgets/orvane_secondary_button.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/label_row.h"

namespace orvane {
namespace {

constexpr qreal kIconSize = 13;

}  // namespace

OrvaneSecondaryButton::OrvaneSecondaryButton(const Theme& theme, const QString& label,
                                             std::function<void()> onPressed, bool large,
                                             QWidget* parent)
    : PillButton(theme, label, std::move(onPressed), large, parent),
      hover_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {}

void OrvaneSecondaryButton::setIcon(const QString& icon) {
  icon_ = icon;
  // An icon changes the width, so the layout must ask for the size again; the colour setters below
  // only repaint.
  updateGeometry();
  update();
}

void OrvaneSecondaryButton::setHoverBorderColor(ColorRole color) {
  hoverBorder_ = std::move(color);
  update();
}

void OrvaneSecondaryButton::setTextColor(ColorRole color) {
  text_ = std::move(color);
  update();
}

QColor OrvaneSecondaryButton::borderColor() const {
  const OrvaneColors& c = colors();
  // The last argument of resolve() is the colour used while no hover border has been set.
  return lerpColor(c.lineStrong, resolve(hoverBorder_, c, c.inkMuted), hover_->value());
}

QSize OrvaneSecondaryButton::sizeHint() const {
  const OrvaneColors& c = colors();
  const LabelRow row{label(),  textSpec(OrvaneTextRole::button), c.ink, icon_, c.inkTertiary,
                     kIconSize};
  const QSizeF text = row.sizeHint(theme());
  const qreal padX = horizontalPadding();
  const qreal padY = large() ? 12 : 8;
  // The text may raise the height above the pill's minimum but never lowers it: a large button
  // with a row 17.5 high needs 17.5 + 24 = 41.5, hence 42, or minimumHeight() if that is more.
  return QSize(int(std::ceil(text.width() + 2 * padX)),
               std::max(minimumHeight(), int(std::ceil(text.height() + 2 * padY))));
}

QSize OrvaneSecondaryButton::minimumSizeHint() const {
  // A tight layout may narrow the button, but the height stays at the full hint so that the text
  // isn't cut vertically.
  return QSize(minimumWidth(), sizeHint().height());
}

void OrvaneSecondaryButton::onStateChanged(State state) {
  hover_->animateTo(state.hovered ? 1 : 0);
  HoverPressable::onStateChanged(state);
}

void OrvaneSecondaryButton::paintContent(QPainter& painter, State) {
  const OrvaneColors& c = colors();
  if (!hasTapHandler())
    painter.setOpacity(0.4);
  const QRectF box(rect());
  paintBox(painter, box, BoxStyle{c.panel, box.height() / 2, false, borderColor(), 1, {}});
  const qreal padX = horizontalPadding();
  const LabelRow row{
      label(),  textSpec(OrvaneTextRole::button), resolve(text_, c, c.ink), icon_, c.inkTertiary,
      kIconSize};
  row.paint(painter, box.adjusted(padX, 0, -padX, 0), theme());
}

}  // namespace orvane

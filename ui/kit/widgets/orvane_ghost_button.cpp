/*
 * Draws a frameless button that is only a label row. Measuring and painting each build a LabelRow
 * from the same label, text style, colour and icon, so the hinted width fits what is painted; a
 * change to one row belongs in the other too.
 */
#include "ui/kit/widgets/orvane_ghost_button.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/widgets/label_row.h"

namespace orvane {
namespace {

constexpr int kHeight = 30;
constexpr qreal kPadding = 4;

}  // namespace

OrvaneGhostButton::OrvaneGhostButton(const Theme& theme, const QString& label,
                                     std::function<void()> onPressed, Options options,
                                     QWidget* parent)
    : LabelledButton(theme, label, std::move(onPressed), parent), options_(std::move(options)) {}

void OrvaneGhostButton::setOptions(Options options) {
  options_ = std::move(options);
  updateGeometry();
  update();
}

TextSpec OrvaneGhostButton::textStyle() const {
  return TextSpec{FontFamily::system, options_.fontSize, options_.fontWeight, 1.0, 0, false};
}

// The accent is tested first, so it wins over hover and destructive. A destructive button shows
// `danger` only under the pointer.
QColor OrvaneGhostButton::labelColor() const {
  const OrvaneColors& c = colors();
  if (options_.accentLabel)
    return c.accentStrong;
  if (state().hovered)
    return options_.destructive ? c.danger : c.ink;
  return c.inkMuted;
}

QSize OrvaneGhostButton::sizeHint() const {
  const LabelRow row{label(), textStyle(), labelColor(), options_.icon, {}, {}};
  // Rounded up so that a fractional width cuts nothing off: a row 50.2 wide gives 50.2 + 8 = 58.2,
  // hence 59.
  return QSize(int(std::ceil(row.sizeHint(theme()).width() + 2 * kPadding)), kHeight);
}

QSize OrvaneGhostButton::minimumSizeHint() const {
  return QSize(int(2 * kPadding + 16), kHeight);
}

void OrvaneGhostButton::paintContent(QPainter& painter, State) {
  if (!hasTapHandler())
    painter.setOpacity(0.4);
  const LabelRow row{label(), textStyle(), labelColor(), options_.icon, {}, {}};
  row.paint(painter, QRectF(rect()).adjusted(kPadding, 0, -kPadding, 0), theme());
}

}  // namespace orvane

/*
 * Keeps the size flag that the padding and minimum sizes are derived from, so changing it calls
 * for new geometry as well as a repaint.
 */
#include "ui/kit/widgets/pill_button.h"

namespace orvane {

PillButton::PillButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                       bool large, QWidget* parent)
    : LabelledButton(theme, label, std::move(onPressed), parent), large_(large) {}

void PillButton::setLarge(bool large) {
  large_ = large;
  updateGeometry();
  update();
}

}  // namespace orvane

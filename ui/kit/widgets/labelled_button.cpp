/*
 * Keeps a button's label, accessible name and size hint in step: a new label updates all three,
 * while an equal one returns early without a relayout or repaint.
 */
#include "ui/kit/widgets/labelled_button.h"

namespace orvane {

LabelledButton::LabelledButton(const Theme& theme, const QString& label,
                               std::function<void()> onPressed, QWidget* parent)
    : HoverPressable(theme, parent), label_(label) {
  setSemanticLabel(label);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setOnTap(std::move(onPressed));
}

void LabelledButton::setLabel(const QString& label) {
  if (label == label_)
    return;
  label_ = label;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

}  // namespace orvane

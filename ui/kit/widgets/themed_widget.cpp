/*
 * Ties a widget to its theme, which is held by reference and must outlive it.
 */
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

ThemedWidget::ThemedWidget(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  connect(&theme_, &Theme::changed, this, [this] { themeChanged(); });
}

void ThemedWidget::themeChanged() {
  updateGeometry();
  update();
}

}  // namespace orvane

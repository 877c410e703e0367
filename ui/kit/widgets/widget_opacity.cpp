/*
 * Fades a widget through a graphics opacity effect, which is reused from call to call until full
 * opacity removes it.
 */
#include "ui/kit/widgets/widget_opacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace orvane {

void setWidgetOpacity(QWidget& widget, qreal opacity) {
  if (opacity >= 1) {
    widget.setGraphicsEffect(nullptr);
    return;
  }
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(&widget);
    widget.setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

}  // namespace orvane

#pragma once

#include <QtGlobal>

class QWidget;

namespace orvane {

// Draws a widget and its children at `opacity`. At 1 the effect is removed, so a widget that
// has finished fading paints directly again.
void setWidgetOpacity(QWidget& widget, qreal opacity);

}  // namespace orvane

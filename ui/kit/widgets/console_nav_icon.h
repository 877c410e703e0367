#pragma once

#include <QPainterPath>

#include "core/src/settings/nav_section.h"
#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// The drawn icon of a main-window section, on an 18 x 18 grid scaled to the widget's square.
// Decoration only: it is not an accessibility node and takes no clicks.
class ConsoleNavIcon : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kGrid = 18;

  ConsoleNavIcon(const Theme& theme, NavSection section, ColorRole color, int side = 20,
                 QWidget* parent = nullptr);

  void setSection(NavSection section);
  void setColor(ColorRole color);
  NavSection section() const { return section_; }

  QSize sizeHint() const override { return QSize(side_, side_); }

  // Paints the icon of `section` in `color` into the square `box`.
  static void paint(QPainter& painter, const QRectF& box, NavSection section, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  NavSection section_;
  ColorRole color_;
  int side_;
};

}  // namespace orvane

#pragma once

#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// The on/off track: 40 x 22, `accent` when on and `track` when off, its `panel` thumb at the
// right or left end. Drawing only: the caller makes it clickable and accessible.
class RedesignTogglePill : public ThemedWidget {
  Q_OBJECT

 public:
  explicit RedesignTogglePill(const Theme& theme, bool value = false, QWidget* parent = nullptr);

  void setValue(bool value);
  bool value() const { return value_; }
  // 0 off to 1 on, animated.
  qreal position() const { return position_->value(); }

  QSize sizeHint() const override { return QSize(40, 22); }

  // Draws the track and thumb at `position` (0 off to 1 on) into a 40 x 22 box at `origin`, for
  // controls that paint the pill as part of their own content.
  static void paintPill(QPainter& painter, const Theme& theme, QPointF origin, qreal position);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool value_;
  AnimatedValue* position_;
};

}  // namespace orvane

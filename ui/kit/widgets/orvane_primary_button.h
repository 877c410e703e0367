#pragma once

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/pill_button.h"

namespace orvane {

// The filled pill button: `ink` (or the given colour) with its label in `canvas`; 35 %
// opaque without a handler, 90 % while hovered.
class OrvanePrimaryButton : public PillButton {
  Q_OBJECT

 public:
  OrvanePrimaryButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                      bool large = false, QWidget* parent = nullptr);

  void setFill(ColorRole fill);

  qreal opacity() const { return opacity_->target(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  qreal targetOpacity(State state) const;

  ColorRole fill_;
  AnimatedValue* opacity_;
};

}  // namespace orvane

#pragma once

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// The filled pill button: `ink` (or the given colour) with its label in `canvas`; 35 %
// opaque without a handler, 90 % while hovered.
class OrvanePrimaryButton : public HoverPressable {
  Q_OBJECT

 public:
  OrvanePrimaryButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                      bool large = false, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }
  void setLarge(bool large);
  void setFill(ColorRole fill);

  const QString& label() const { return label_; }
  qreal opacity() const { return opacity_->target(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  qreal targetOpacity(State state) const;

  QString label_;
  bool large_;
  ColorRole fill_;
  AnimatedValue* opacity_;
};

}  // namespace orvane

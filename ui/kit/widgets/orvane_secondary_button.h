#pragma once

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/pill_button.h"

namespace orvane {

// The outlined pill button on `panel`: hovering changes only its border colour; 40 % opaque
// without a handler.
class OrvaneSecondaryButton : public PillButton {
  Q_OBJECT

 public:
  OrvaneSecondaryButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                        bool large = false, QWidget* parent = nullptr);

  // A symbol before the label (13 pixels, `inkTertiary`); none when empty.
  void setIcon(const QString& icon);
  void setHoverBorderColor(ColorRole color);
  void setTextColor(ColorRole color);

  QColor borderColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  QString icon_;
  ColorRole hoverBorder_;
  ColorRole text_;
  AnimatedValue* hover_;
};

}  // namespace orvane

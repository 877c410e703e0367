#pragma once

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// The outlined pill button on `panel`: hovering changes only its border colour; 40 % opaque
// without a handler.
class OrvaneSecondaryButton : public HoverPressable {
  Q_OBJECT

 public:
  OrvaneSecondaryButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                        bool large = false, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }
  void setLarge(bool large);
  // A symbol before the label (13 pixels, `inkTertiary`); none when empty.
  void setIcon(const QString& icon);
  void setHoverBorderColor(ColorRole color);
  void setTextColor(ColorRole color);

  const QString& label() const { return label_; }
  QColor borderColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  QString label_;
  bool large_;
  QString icon_;
  ColorRole hoverBorder_;
  ColorRole text_;
  AnimatedValue* hover_;
};

}  // namespace orvane

#pragma once

#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// A 32 x 32 symbol button; its label is for accessibility only. While hovered the symbol
// turns `ink` (`danger` and a `line` border when destructive). 40 % opaque without a handler.
class OrvaneIconButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kSide = 32;

  OrvaneIconButton(const Theme& theme, const QString& icon, std::function<void()> onPressed,
                   const QString& label, bool destructive = false, QWidget* parent = nullptr);

  void setIcon(const QString& icon);
  void setLabel(const QString& label) { setSemanticLabel(label); }
  void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }
  void setDestructive(bool destructive);

  QColor iconColor() const;
  QColor borderColor() const;

  QSize sizeHint() const override { return QSize(kSide, kSide); }

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;

 private:
  QString icon_;
  bool destructive_;
  AnimatedValue* hover_;
};

}  // namespace orvane

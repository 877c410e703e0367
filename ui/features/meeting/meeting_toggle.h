#pragma once

#include <functional>

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// An on/off switch of a setting row: the toggle pill of its value, pressable as a whole; a
// click hands the negated value to its action. Accessibility sees a checkable button named
// after the row, checked with the value, whose value text is the given on or off word.
class MeetingToggle : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr QSize kSize{40, 22};

  MeetingToggle(const Theme& theme, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

  void setValue(bool value);
  bool value() const { return value_; }
  // The row title and the words for on and off.
  void setSemantics(const QString& label, const QString& onText, const QString& offText);
  QString valueText() const { return value_ ? onText_ : offText_; }
  // 0 off to 1 on, animated.
  qreal position() const { return position_->value(); }

  QSize sizeHint() const override { return kSize; }
  QSize minimumSizeHint() const override { return kSize; }

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  std::function<void(bool)> onChanged_;
  bool value_ = false;
  QString onText_;
  QString offText_;
  AnimatedValue* position_;
};

}  // namespace orvane

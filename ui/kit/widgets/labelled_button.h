#pragma once

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// What the text buttons share: a label that is also their accessible name, a handler set at
// any time, a fixed height and a width that follows the label.
class LabelledButton : public HoverPressable {
  Q_OBJECT

 public:
  void setLabel(const QString& label);
  void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }

  const QString& label() const { return label_; }

 protected:
  LabelledButton(const Theme& theme, const QString& label, std::function<void()> onPressed,
                 QWidget* parent);

 private:
  QString label_;
};

}  // namespace orvane

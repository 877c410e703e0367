#pragma once

#include "ui/kit/widgets/labelled_button.h"

namespace orvane {

// A labelled button shaped as a pill, in a regular or a large size.
class PillButton : public LabelledButton {
  Q_OBJECT

 public:
  void setLarge(bool large);
  bool large() const { return large_; }

 protected:
  PillButton(const Theme& theme, const QString& label, std::function<void()> onPressed, bool large,
             QWidget* parent);

  // The room on each side of the label.
  qreal horizontalPadding() const { return large_ ? 22 : 16; }
  int minimumHeight() const { return large_ ? 46 : 34; }
  int minimumWidth() const { return large_ ? 44 : 32; }

 private:
  bool large_;
};

}  // namespace orvane

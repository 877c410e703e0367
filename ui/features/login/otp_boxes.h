#pragma once

#include <array>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;
class EditableTextField;

// Six painted code boxes over a hidden one-line field: the field takes typing, pasting,
// deletion and the caret; the boxes show its digits and which one comes next while it has the
// focus. A click anywhere focuses the field; coming on screen asks for the focus.
class OtpBoxes : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kBoxes = 6;
  static constexpr int kBoxWidth = 38;
  static constexpr int kBoxHeight = 46;
  static constexpr int kGap = 8;

  // `field` is the form's code field; the boxes take it as their child while they live.
  OtpBoxes(const Theme& theme, EditableTextField* field, QWidget* parent = nullptr);

  // The box that shows the caret: the code's length while the field has the focus and holds
  // fewer than six digits; none otherwise.
  int activeBox() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Overlay;
  void follow();
  void paintBoxes(QWidget& target);

  EditableTextField* field_;
  Overlay* overlay_;
  std::array<AnimatedValue*, kBoxes> activity_{};
};

}  // namespace orvane

#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace orvane {

// The scroll view of one guide step: 32 pixels of inset at the sides and 16 above and below (so
// that every step fits the 720 x 540 sheet).
// The step fills at least the visible height (less the insets), centred in it when `centred`,
// and scrolls when it is taller.
class GuidePageViewport : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kSideInset = 32;
  static constexpr int kVerticalInset = 16;

  GuidePageViewport(QWidget* step, bool centred, QWidget* parent = nullptr);

  QWidget* step() const { return step_; }
  // The least height the step area is given (never negative).
  int minimumStepHeight() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_;
  QWidget* step_;
};

}  // namespace orvane

#pragma once

#include <QPointer>

#include "ui/kit/widgets/themed_widget.h"

class QVariantAnimation;

namespace orvane {

class MotionPolicy;

// Paints the spinner into `square`: a full ring in `track` and a quarter-turn arc in `accent`
// starting at the angle 2π·phase − 3π/4 (clockwise from three o'clock), both `stroke` wide and
// inset by half the stroke.
void paintMeetingSpinner(QPainter& painter, const QRectF& square, qreal phase,
                         const OrvaneColors& colors, qreal stroke);

// The small progress ring of a meeting being processed: one revolution every 800 ms while it
// is shown and animations are allowed; with animations disallowed it stands still where it is.
class MeetingProgressSpinner : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kPeriodMs = 800;
  static constexpr qreal kStrokeWidth = 1.5;

  MeetingProgressSpinner(const Theme& theme, const MotionPolicy& motion, int size,
                         QWidget* parent = nullptr);

  // 0 to 1 within the current revolution.
  qreal phase() const { return phase_; }
  bool isSpinning() const;

  QSize sizeHint() const override { return QSize(size_, size_); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Spins exactly while shown and animations are allowed.
  void follow(bool shown);

  // Outlives the view.
  const MotionPolicy* motion_;
  int size_;
  qreal phase_ = 0;
  QVariantAnimation* turn_;
};

}  // namespace orvane

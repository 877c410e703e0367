#pragma once

#include <QStringList>

#include "ui/kit/widgets/themed_widget.h"

class QVariantAnimation;

namespace orvane {

class MotionPolicy;

// The voice-input shortcut as a picture: the corner of a keyboard for Fn alone, one wide cap
// per key otherwise, or the menu-bar symbol when there is no shortcut. Its highlighted caps
// pulse while it has keys, is live and animations are allowed.
class KeyboardCue : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 280;
  static constexpr int kHeight = 130;
  static constexpr int kPulseMs = 1000;
  static constexpr qreal kFillLow = 0.55;
  static constexpr qreal kFillHigh = 0.85;

  enum class Picture { fnCorner, menuBar, caps };

  KeyboardCue(const Theme& theme, const MotionPolicy& motion, QWidget* parent = nullptr);

  void setKeyCaps(const QStringList& caps);
  void setLive(bool live);
  Picture picture() const;
  bool isPulsing() const;
  // The highlighted caps' fill opacity now.
  qreal fill() const { return fill_; }

  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();
  void paintCap(QPainter& painter, const QRectF& box, const QString& label, bool highlighted);

  const MotionPolicy& motion_;
  QStringList caps_;
  bool live_ = true;
  qreal fill_ = kFillHigh;
  QVariantAnimation* pulse_;
};

}  // namespace orvane

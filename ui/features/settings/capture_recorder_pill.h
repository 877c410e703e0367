#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// The capture prompt: a record symbol and the prompt in the accent colour, right-aligned, over
// a 140 x 2 bar that shrinks towards the right edge over the coordinator's capture limit.
class CaptureRecorderPill : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kBarWidth = 140;
  static constexpr int kBarHeight = 2;
  static constexpr int kCaptureLimitMs = 15000;
  // How often the bar is redrawn while it shrinks.
  static constexpr int kBarFrameMs = 50;

  CaptureRecorderPill(const Theme& theme, const QString& prompt, QWidget* parent = nullptr);

  void setPrompt(const QString& prompt);
  const QString& prompt() const { return prompt_; }
  // The share of the bar left, 1 when shown to 0 at the limit.
  qreal remaining() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString prompt_;
  QElapsedTimer shown_;
  // Drawing only: the capture itself is timed by the coordinator.
  QTimer frames_;
};

}  // namespace orvane

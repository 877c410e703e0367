#pragma once

#include <QWidget>
#include <functional>

#include "platform/src/overlay/orvane_overlay_presentation.h"

namespace orvane::platform {

// The overlay drawn by hand, shown until the application has sent the capsule's tokens and
// strings: a headline, the elapsed time, a 12-bar level meter while listening and the preview
// line. A right press asks to dismiss.
class OrvaneOverlayView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMeterBars = 12;

  explicit OrvaneOverlayView(QWidget* parent = nullptr);

  const OrvaneOverlayPresentation& presentation() const { return presentation_; }
  // The caller repaints.
  void setPresentation(const OrvaneOverlayPresentation& presentation);
  // Clamped to 0...1 (not-a-number gives 0); repaints.
  void updateLevel(double level);

  std::function<void()> onDismiss;

  // The lit share of bar `index` (0 to 1) and its height in pixels, for a level in 0...1.
  static double meterFraction(double level, int index);
  static double meterBarHeight(double level, int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  OrvaneOverlayPresentation presentation_;
};

}  // namespace orvane::platform

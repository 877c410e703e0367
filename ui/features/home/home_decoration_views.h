#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <chrono>
#include <memory>
#include <vector>

#include "core/src/util/scheduler.h"
#include "ui/features/home/home_decorations.h"
#include "ui/features/home/mascot_shots.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class Clock;
class HeroBackdrop;
class MotionPolicy;
class Scheduler;

// The blocky figure beside the greeting: its floating block bobs and its eyes blink on one 3 s
// cycle while the motion policy allows animations; otherwise it stands still with its eyes
// open. A change of the policy starts or stops the motion without recreating the view.
//
// The motion runs only while the figure is shown (a hidden page, a closed or minimised window
// pause it where it is) and wakes only when the painted figure changes: one alarm, re-armed for
// the next frame of mascotFrames, instead of an animation ticking every display frame. A frame
// that falls due is painted at once, in the same wake-up, rather than posted for later. Each
// pose is drawn once over the backdrop and then copied (MascotShots).
class Mascot : public ThemedWidget {
  Q_OBJECT

 public:
  Mascot(const Theme& theme, MotionPolicy& motion, Scheduler& scheduler, const Clock& clock,
         QWidget* parent = nullptr);

  // Draws what lies behind the figure from the backdrop itself, so that a frame repaints the
  // figure alone (it is then opaque): no widget under it paints for a step of the motion.
  void setBackdrop(const HeroBackdrop* backdrop);

  // Whether the policy lets the figure move.
  bool isAnimating() const;
  // Whether it moves now: allowed and shown.
  bool isRunning() const;
  MascotPose pose() const;
  const MascotShots& shots() const { return shots_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow(bool allowed);
  // Starts or pauses the cycle as allowed and shown.
  void applyMotion();
  // The time within the cycle, in milliseconds.
  int cycleMs() const;
  // Shows the frame for the current time and arms the alarm for the next one. A frame that fell
  // due is painted `now`; otherwise (shown, resized) the repaint waits for the event loop.
  enum class Paint { later, now };
  void step(Paint paint = Paint::later);
  std::size_t frameAt(int ms) const;

  const Clock& clock_;
  std::unique_ptr<Alarm> next_;
  std::vector<MascotFrame> frames_;
  qreal framesScale_ = 0;
  bool allowed_ = false;
  bool shown_ = false;
  bool running_ = false;
  // While running: the monotonic time at which the cycle was at 0. While paused: the time
  // within the cycle where it stopped.
  std::chrono::microseconds cycleStart_{0};
  int pausedAtMs_ = 0;
  MascotFrame frame_;
  MascotPose painted_;
  QPointer<const HeroBackdrop> backdrop_;
  // Each pose as painted over the backdrop's part behind the figure.
  MascotShots shots_;
};

// The backdrop behind the home page's content: page colour, glow, the texture and the bottom
// fade. The themed and masked texture is prepared once per picture and brightness.
class HeroBackdrop : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTextureAsset = "assets/brand/HeroTexture.webp";

  explicit HeroBackdrop(const Theme& theme, QWidget* parent = nullptr);

  // Paints the part `area` (in this view's coordinates) of the backdrop at the painter's origin.
  void paintArea(QPainter& painter, const QRect& area) const;
  // Rises whenever what the backdrop paints changes (theme, size).
  quint64 revision() const { return revision_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void themeChanged() override;

 private:
  void prepareTexture();

  // The picture as this theme draws it, at its laid-out size and masked.
  QImage layer_;
  bool themedDark_ = false;
  quint64 revision_ = 0;
};

}  // namespace orvane

/*
 * Runs the mascot's motion and paints the home page's backdrop. The policy signal and the show and
 * hide events set two flags, and applyMotion() starts or pauses the cycle when their combination
 * changes. While running, step() picks the frame for the current time, arms one alarm for the next
 * frame and asks for a repaint if the pose differs from the painted one. The mascot copies the
 * backdrop's part behind it into its cached shots, which the backdrop's revision number marks as
 * current or outdated.
 */
#include "ui/features/home/home_decoration_views.h"

#include <QPainter>
#include <algorithm>

#include "core/src/util/clock.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/theme/orvane_colors.h"
#include "ui/kit/theme/theme.h"

namespace orvane {

Mascot::Mascot(const Theme& theme, MotionPolicy& motion, Scheduler& scheduler, const Clock& clock,
               QWidget* parent)
    : ThemedWidget(theme, parent),
      clock_(clock),
      next_(scheduler.alarm([this] { step(Paint::now); })) {
  setObjectName(QStringLiteral("home-mascot"));
  setAccessibleName(QStringLiteral("Orvane"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&motion, &MotionPolicy::changed, this, [this](bool allowed) { follow(allowed); });
  follow(motion.animationsAllowed());
}

bool Mascot::isAnimating() const {
  return allowed_;
}

bool Mascot::isRunning() const {
  return running_;
}

void Mascot::follow(bool allowed) {
  if (allowed == allowed_)
    return;
  // The flag must be false before applyMotion() runs: it then skips saving the paused time, and
  // the 0 set below stays.
  allowed_ = allowed;
  if (!allowed) {
    // Stopped for good: back to the start, the block at rest and the eyes open.
    pausedAtMs_ = 0;
    frame_ = MascotFrame{};
  }
  applyMotion();
  update();
}

void Mascot::showEvent(QShowEvent* event) {
  shown_ = true;
  applyMotion();
  ThemedWidget::showEvent(event);
}

void Mascot::hideEvent(QHideEvent* event) {
  shown_ = false;
  applyMotion();
  ThemedWidget::hideEvent(event);
}

void Mascot::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  if (running_)
    step();  // the frames follow the new size
}

void Mascot::applyMotion() {
  const bool run = allowed_ && shown_;
  if (run == running_)
    return;
  if (run) {
    // Paused at 1200 ms and resumed when the clock reads 10000 ms, the start becomes 8800 ms, so
    // cycleMs() continues at 1200. The flag is set before step().
    running_ = true;
    // Goes on from where it paused.
    cycleStart_ = clock_.monotonic() - std::chrono::milliseconds(pausedAtMs_);
    step();
  } else {
    if (allowed_)
      pausedAtMs_ = cycleMs();
    running_ = false;
    next_->stop();
  }
}

int Mascot::cycleMs() const {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonic() - cycleStart_);
  return int(std::max<qint64>(0, elapsed.count()) % kMascotCycleMs);
}

std::size_t Mascot::frameAt(int ms) const {
  // The search finds the first frame later than `ms`, and the one before it is in force. With
  // frames at 0, 100 and 200, both 100 and 150 give index 1.
  const auto after = std::upper_bound(frames_.cbegin(), frames_.cend(), ms,
                                      [](int at, const MascotFrame& f) { return at < f.atMs; });
  return std::size_t(std::max<std::ptrdiff_t>(0, after - frames_.cbegin() - 1));
}

void Mascot::step(Paint paint) {
  // The scale is in device pixels per design unit, so a new height or a screen with another pixel
  // ratio rebuilds the frames.
  const qreal scale = qreal(height()) / kMascotDesignHeight * devicePixelRatioF();
  if (frames_.empty() || scale != framesScale_) {
    frames_ = mascotFrames(scale);
    framesScale_ = scale;
  }
  const int now = cycleMs();
  const std::size_t index = frameAt(now);
  frame_ = frames_[index];
  // After the last frame comes the first of the next cycle, hence the added cycle length. The
  // delay stays above zero because the current frame ends after `now`.
  const int next =
      index + 1 < frames_.size() ? frames_[index + 1].atMs : kMascotCycleMs + frames_.front().atMs;
  // The alarm is armed before the early return; without that, an unchanged pose would end the
  // motion.
  next_->arm(Millis(next - now));
  if (pose() == painted_)
    return;
  if (paint == Paint::now)
    repaint();
  else
    update();
}

MascotPose Mascot::pose() const {
  return MascotPose{colors().mascotBody, colors().mascotFace, frame_.floatOffset,
                    frame_.eyeOpenness};
}

void Mascot::setBackdrop(const HeroBackdrop* backdrop) {
  backdrop_ = backdrop;
  // An opaque widget must fill its whole area, which holds just when the backdrop is drawn into
  // the shots. Old shots contain the former background and are dropped.
  setAttribute(Qt::WA_OpaquePaintEvent, backdrop != nullptr);
  shots_.clear();
  update();
}

void Mascot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  MascotShots::Scene scene{QRect(), 0, size(), ratio};
  MascotShots::PaintBehind behind;
  if (backdrop_) {
    // The position goes through the window, which must be the ancestor of both widgets; neither
    // needs to contain the other.
    scene.area = QRect(backdrop_->mapFrom(window(), mapTo(window(), QPoint(0, 0))), size());
    scene.revision = backdrop_->revision();
    // The lambda refers to the local scene, so it must not be kept beyond this paint.
    behind = [this, &scene](QPainter& into) { backdrop_->paintArea(into, scene.area); };
  }
  painted_ = pose();
  painter.drawPixmap(0, 0, shots_.shot(scene, painted_, behind));
}

HeroBackdrop::HeroBackdrop(const Theme& theme, QWidget* parent) : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("home-backdrop"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  prepareTexture();
}

void HeroBackdrop::prepareTexture() {
  ++revision_;
  themedDark_ = theme().isDark();
  // Only the prepared layer is kept: the picture is read again on the rare change of
  // brightness rather than held decoded for the life of the page.
  const QImage texture(theme().assetPath(QString::fromLatin1(kTextureAsset)));
  layer_ = heroTextureLayer(heroTextureForTheme(texture, themedDark_));
}

void HeroBackdrop::themeChanged() {
  if (theme().isDark() != themedDark_)
    prepareTexture();
  ++revision_;  // the colours may have changed too
  ThemedWidget::themeChanged();
}

void HeroBackdrop::resizeEvent(QResizeEvent* event) {
  ++revision_;
  ThemedWidget::resizeEvent(event);
}

void HeroBackdrop::paintArea(QPainter& painter, const QRect& area) const {
  painter.save();
  // An area starting at (40, 10) lands on the painter's origin, while gradients and texture are
  // still laid out for the whole view and so line up with it.
  painter.translate(-area.topLeft());
  paintHeroBackdrop(painter, QRectF(rect()), colors(), theme().isDark(), layer_);
  painter.restore();
}

void HeroBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintHeroBackdrop(painter, QRectF(rect()), colors(), theme().isDark(), layer_);
}

}  // namespace orvane

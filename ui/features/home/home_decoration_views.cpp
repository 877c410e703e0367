#include "ui/features/home/home_decoration_views.h"

#include <QPainter>
#include <QVariantAnimation>

#include "ui/app/theme/motion_policy.h"
#include "ui/app/theme/orvane_colors.h"
#include "ui/app/theme/theme.h"

namespace orvane {
namespace {

QVariantAnimation* cycle(QObject* parent) {
  auto* animation = new QVariantAnimation(parent);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(Mascot::kCycleMs);
  animation->setLoopCount(-1);
  return animation;
}

qreal valueOf(const QVariantAnimation* animation) {
  return animation->currentValue().toReal();
}

}  // namespace

Mascot::Mascot(const Theme& theme, MotionPolicy& motion, QWidget* parent)
    : ThemedWidget(theme, parent), float_(cycle(this)), blink_(cycle(this)) {
  setObjectName(QStringLiteral("home-mascot"));
  setAccessibleName(QStringLiteral("Orvane"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  for (auto* animation : {float_, blink_}) {
    connect(animation, &QVariantAnimation::valueChanged, this, [this] {
      if (pose() != painted_)
        update();
    });
  }
  connect(&motion, &MotionPolicy::changed, this, [this](bool allowed) { follow(allowed); });
  follow(motion.animationsAllowed());
}

bool Mascot::isAnimating() const {
  return animating_;
}

void Mascot::follow(bool allowed) {
  if (allowed == animating_)
    return;
  animating_ = allowed;
  for (auto* animation : {float_, blink_}) {
    if (allowed) {
      if (animation->state() == QAbstractAnimation::Paused)
        animation->resume();
      else
        animation->start();
    } else {
      animation->stop();
      animation->setCurrentTime(0);
    }
  }
  update();
}

MascotPose Mascot::pose() const {
  const qreal floatT = animating_ ? valueOf(float_) : 0;
  const qreal blinkT = animating_ ? valueOf(blink_) : 0;
  return MascotPose{colors().mascotBody, colors().mascotFace, mascotFloatOffset(floatT),
                    mascotEyeOpenness(blinkT)};
}

void Mascot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painted_ = pose();
  paintMascot(painter, QSizeF(size()), painted_);
}

HeroBackdrop::HeroBackdrop(const Theme& theme, QWidget* parent) : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("home-backdrop"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  texture_ = QImage(theme.assetPath(QString::fromLatin1(kTextureAsset)));
  prepareTexture();
}

void HeroBackdrop::prepareTexture() {
  themedDark_ = theme().isDark();
  themed_ = heroTextureForTheme(texture_, themedDark_);
  layer_ = heroTextureLayer(themed_);
}

void HeroBackdrop::themeChanged() {
  if (theme().isDark() != themedDark_)
    prepareTexture();
  ThemedWidget::themeChanged();
}

void HeroBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintHeroBackdrop(painter, QRectF(rect()), colors(), theme().isDark(), layer_);
}

}  // namespace orvane

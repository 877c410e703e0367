/*
 * Draws a row of equal segments, each blended from faint to accent by its own animated value.
 * setStep() only sets targets; painting reads the current values, while litSegments() counts
 * targets and so is right before the easing ends.
 */
#include "ui/features/onboarding/guide_progress_bar.h"

#include <QPainter>

#include "ui/features/onboarding/guide_style.h"
#include "ui/kit/widgets/animated_value.h"

namespace orvane {

GuideProgressBar::GuideProgressBar(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("onboarding-progress"));
  setFixedHeight(kHeight);
  for (AnimatedValue*& value : lit_)
    value = new AnimatedValue(this, 0, kColourMs, QEasingCurve::InOutCubic);
  // Shows the first segment lit from the start, without easing.
  lit_[0]->jumpTo(1);
}

void GuideProgressBar::setStep(OnboardingStep step) {
  for (int i = 0; i < kOnboardingStepCount; ++i)
    lit_[i]->animateTo(i <= int(step) ? 1 : 0);
}

int GuideProgressBar::litSegments() const {
  int lit = 0;
  for (const AnimatedValue* value : lit_)
    lit += value->target() > 0.5 ? 1 : 0;
  return lit;
}

void GuideProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const GuideStyle style = GuideStyle::of(theme());
  const QColor faint = withAlphaF(style.foreground(), 0.12);
  // With five segments, a width of 432 gives (432 - 32) / 5 = 80 each.
  const qreal segment = (width() - kGap * (kOnboardingStepCount - 1)) / qreal(kOnboardingStepCount);
  for (int i = 0; i < kOnboardingStepCount; ++i) {
    painter.setBrush(lerpColor(faint, style.accent(), lit_[i]->value()));
    painter.drawRoundedRect(QRectF(i * (segment + kGap), 0, segment, kHeight), kHeight / 2.0,
                            kHeight / 2.0);
  }
}

}  // namespace orvane

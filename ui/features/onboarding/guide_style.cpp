/*
 * Resolves the guide's colours and text styles from a single dark flag. A GuideStyle copies that
 * flag from the theme when of() is called and does not follow later changes, so callers take a new
 * one whenever they need colours. Several translucent colours are derived from the accent or
 * foreground, so changing either base colour shifts those too.
 */
#include "ui/features/onboarding/guide_style.h"

#include "ui/kit/theme/theme.h"

namespace orvane {
namespace {

QColor argb(QRgb value) {
  // Keeps the alpha byte, which the plain QColor(QRgb) constructor would ignore. The dark control
  // border needs it: 0x24 is 36 of 255, about 14 %.
  return QColor::fromRgba(value);
}

QColor alpha(const QColor& color, qreal factor) {
  return withAlphaF(color, factor);
}

}  // namespace

GuideStyle GuideStyle::of(const Theme& theme) {
  return GuideStyle{theme.isDark()};
}

QColor GuideStyle::foreground() const {
  return dark ? argb(0xFFF7F7F8) : argb(0xFF0B0B0C);
}
QColor GuideStyle::secondaryText() const {
  return dark ? argb(0xFFA4A6AA) : argb(0xFF6E7075);
}
QColor GuideStyle::tertiaryText() const {
  return dark ? argb(0xFF7B7D82) : argb(0xFF8A8C90);
}
QColor GuideStyle::accent() const {
  return dark ? argb(0xFF93B8FB) : argb(0xFF365692);
}
QColor GuideStyle::accentSoft() const {
  return alpha(accent(), dark ? 0.14 : 0.12);
}
QColor GuideStyle::accentFaint() const {
  return alpha(foreground(), 0.08);
}
QColor GuideStyle::success() const {
  return argb(0xFF05893E);
}
QColor GuideStyle::warning() const {
  return argb(0xFFBB6802);
}
QColor GuideStyle::recordingLevel() const {
  return argb(0xFFCC2538);
}
QColor GuideStyle::pageBase() const {
  return dark ? argb(0xFF1E1E1E) : argb(0xFFFFFFFF);
}
QColor GuideStyle::cardSurface() const {
  return dark ? argb(0xFF16161A) : argb(0xFFFFFFFF);
}
QColor GuideStyle::cardBorder() const {
  // The dark border is translucent, so its final shade depends on what it is painted over; the
  // light one is solid.
  return dark ? alpha(Qt::white, 0.10) : argb(0xFFE0E0E2);
}
QColor GuideStyle::raisedSurface() const {
  return dark ? argb(0xFF101012) : argb(0xFFFAFAFB);
}
QColor GuideStyle::inverseText() const {
  return dark ? argb(0xFF0A0A0B) : argb(0xFFF1F1F3);
}
QColor GuideStyle::controlBorder() const {
  return dark ? argb(0x24FFFFFF) : argb(0xFFD4D4D7);
}

BoxStyle GuideStyle::cardChrome() const {
  return BoxStyle{cardSurface(), 12, true, cardBorder(), 0.75, {}};
}

QLinearGradient GuideStyle::background(const QRectF& rect) const {
  // The end points are in the coordinates of `rect`, so the painter must fill in that same
  // coordinate system.
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  gradient.setColorAt(0, alpha(accent(), 0.18));
  gradient.setColorAt(0.5, alpha(dark ? argb(0xFFBF5AF2) : argb(0xFFAF52DE), 0.12));
  gradient.setColorAt(1, Qt::transparent);
  return gradient;
}

TextSpec guideTextSpec(GuideTextRole role) {
  switch (role) {
    case GuideTextRole::body:
      return TextSpec{FontFamily::system, 15, 400, 1.2, 0, false};
    case GuideTextRole::bodyStrong:
      return TextSpec{FontFamily::system, 15, 500, 1.2, 0, false};
    case GuideTextRole::caption:
      return TextSpec{FontFamily::system, 13, 400, 1.2, 0, false};
    case GuideTextRole::captionStrong:
      return TextSpec{FontFamily::system, 13, 600, 1.2, 0, false};
  }
  // Reached only by a value outside the enum. With no default case, compilers can warn when a new
  // role is not handled above.
  return {};
}

}  // namespace orvane

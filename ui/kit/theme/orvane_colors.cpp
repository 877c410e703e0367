/*
 * Supplies the light and dark palettes, the shadows and slider gradient that go with them, and two
 * helpers for colour arithmetic. OrvaneColors::of hands out one of two shared palettes, built on
 * its first call. The shadow methods pick their colours by the palette's own scheme, and
 * polishFillGradient uses withAlphaF and compositeOver to mix the accent into the track.
 */
#include "ui/kit/theme/orvane_colors.h"

namespace orvane {
namespace {

// Values are written 0xAARRGGBB. QColor's own QRgb constructor ignores the alpha byte and would
// make a tint such as 0x0D0B0B0C opaque.
QColor argb(QRgb value) {
  return QColor::fromRgba(value);
}

OrvaneColors buildLight() {
  OrvaneColors c;
  c.scheme = LumethColorScheme::light;
  c.canvas = argb(0xFFF1F1F3);
  c.sidebar = argb(0xFFF8F8F9);
  c.sunken = argb(0xFFFAFAFB);
  c.panel = argb(0xFFFFFFFF);
  c.ink = argb(0xFF0B0B0C);
  c.inkSecondary = argb(0xFF2C2D31);
  c.inkTertiary = argb(0xFF6E7075);
  c.inkMuted = argb(0xFF8A8C90);
  c.inkFaint = argb(0xFFB4B6BA);
  c.hairline = argb(0xFFEAEAEC);
  c.line = argb(0xFFE0E0E2);
  c.lineStrong = argb(0xFFD4D4D7);
  c.track = argb(0xFFDCDCE0);
  c.shadowTint = argb(0x0D0B0B0C);
  c.scrim = argb(0x610B0B0C);
  c.heroCanvas = argb(0xFFF1F1F3);
  c.heroInk = argb(0xFF0B0B0C);
  c.heroInkSecondary = argb(0xFF2C2D31);
  c.heroInkTertiary = argb(0xFF6E7075);
  c.heroInkMuted = argb(0xFF8A8C90);
  c.heroInkFaint = argb(0xFFB4B6BA);
  c.heroHairline = argb(0xFFEAEAEC);
  c.heroKeyBorder = argb(0xFFE0E0E2);
  c.heroKeyFill = argb(0xFFFAFAFB);
  c.heroGlow = argb(0x0D0B0B0C);
  c.mascotBody = argb(0xFF222222);
  c.mascotFace = argb(0xFFFFFFFF);
  c.accent = argb(0xFF365692);
  c.accentStrong = argb(0xFF274580);
  c.accentRing = argb(0x6B365692);
  c.accentWash = argb(0x24365692);
  c.danger = argb(0xFFCC2538);
  c.warning = argb(0xFFBB6802);
  c.success = argb(0xFF05893E);
  c.dangerText = argb(0xFFBD413F);
  return c;
}

OrvaneColors buildDark() {
  // Starting from the light palette lets danger, warning, success and dangerText carry over; a new
  // role not set below does the same.
  OrvaneColors c = buildLight();
  c.scheme = LumethColorScheme::dark;
  c.canvas = argb(0xFF0A0A0B);
  c.sidebar = argb(0xFF111113);
  c.sunken = argb(0xFF101012);
  c.panel = argb(0xFF16161A);
  c.ink = argb(0xFFF7F7F8);
  c.inkSecondary = argb(0xFFC9CBD0);
  c.inkTertiary = argb(0xFFA4A6AA);
  c.inkMuted = argb(0xFF7B7D82);
  c.inkFaint = argb(0xFF55575C);
  // The dark lines are translucent white, so they lighten whatever surface lies under them; 0x12
  // is 18 of 255, about 7 %.
  c.hairline = argb(0x12FFFFFF);
  c.line = argb(0x1AFFFFFF);
  c.lineStrong = argb(0x24FFFFFF);
  c.track = argb(0x29FFFFFF);
  c.shadowTint = argb(0x4D000000);
  c.scrim = argb(0xB3000000);
  c.heroCanvas = argb(0xFF0A0A0B);
  c.heroInk = argb(0xFFF7F7F8);
  c.heroInkSecondary = argb(0xFFC9CBD0);
  c.heroInkTertiary = argb(0xFF93959A);
  c.heroInkMuted = argb(0xFF7B7D82);
  c.heroInkFaint = argb(0xFF3A3B40);
  c.heroHairline = argb(0x14FFFFFF);
  c.heroKeyBorder = argb(0x29FFFFFF);
  c.heroKeyFill = argb(0x12FFFFFF);
  c.heroGlow = argb(0x29FFFFFF);
  c.mascotBody = argb(0xFFF4F4F5);
  c.mascotFace = argb(0xFF222222);
  c.accent = argb(0xFF93B8FB);
  c.accentStrong = argb(0xFF7A9EE0);
  c.accentRing = argb(0x6B93B8FB);
  c.accentWash = argb(0x2493B8FB);
  return c;
}

}  // namespace

const OrvaneColors& OrvaneColors::of(LumethColorScheme scheme) {
  static const OrvaneColors light = buildLight();
  static const OrvaneColors dark = buildDark();
  return scheme == LumethColorScheme::dark ? dark : light;
}

// The negative spread shrinks the shape before it is blurred, so less shadow shows at the sides
// than below.
BoxShadow OrvaneColors::toastShadow() const {
  return {QPointF(0, 12), 30, -10, isDark() ? argb(0xB3000000) : argb(0x610B0B0C)};
}

BoxShadow OrvaneColors::sheetShadow() const {
  return {QPointF(0, 30), 70, -24, isDark() ? argb(0xB3000000) : argb(0x610B0B0C)};
}

BoxShadow OrvaneColors::thumbShadow() const {
  return {QPointF(0, 1), 3, 0, isDark() ? argb(0x80000000) : argb(0x290B0B0C)};
}

BoxShadow OrvaneColors::sidebarShadow() const {
  return {QPointF(0, 3), 16, 0, isDark() ? argb(0x3D000000) : QColor(Qt::transparent)};
}

std::optional<QLinearGradient> OrvaneColors::polishFillGradient(int level, qreal x0,
                                                                qreal x1) const {
  if (level <= 0)
    return std::nullopt;
  // In the light scheme level 1 ends at red 0.72 × 54 + 0.28 × 220, about 100. Levels above 2 look
  // like 2.
  const QColor end = level == 1 ? compositeOver(withAlphaF(accent, 0.72), track) : accent;
  QLinearGradient gradient(QPointF(x0, 0), QPointF(x1, 0));
  gradient.setColorAt(0, track);
  gradient.setColorAt(1, end);
  return gradient;
}

QColor compositeOver(const QColor& over, const QColor& under) {
  const qreal as = over.alphaF();
  const qreal ad = under.alphaF();
  // The lower colour may be translucent too: the dark track has alpha 0.16, so an accent at 0.72
  // over it gives 0.72 + 0.16 × 0.28, about 0.765.
  const qreal ao = as + ad * (1 - as);
  // Both colours are fully transparent; returning here avoids a division by zero below.
  if (ao <= 0)
    return QColor(Qt::transparent);
  // QColor channels are not premultiplied, so the weighted sum is divided by the resulting alpha.
  const auto channel = [&](qreal s, qreal d) { return (s * as + d * ad * (1 - as)) / ao; };
  return QColor::fromRgbF(channel(over.redF(), under.redF()),
                          channel(over.greenF(), under.greenF()),
                          channel(over.blueF(), under.blueF()), ao);
}

QColor withAlphaF(const QColor& color, qreal factor) {
  QColor result = color;
  // Scales the alpha the colour already has: 0.5 applied to an alpha of 0.5 gives 0.25. The
  // product must stay within 0 to 1.
  result.setAlphaF(color.alphaF() * factor);
  return result;
}

}  // namespace orvane

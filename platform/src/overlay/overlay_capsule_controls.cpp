/*
 * Paints the capsule's small controls directly with QPainter: shades of the text colour, a
 * spinner, a glyph button and a text button. Each button keeps what its setter was last given and
 * schedules a repaint, and its paint handler works from that stored state plus the enabled and
 * pressed state of QAbstractButton. The text button also derives its size hint from the same font,
 * text and glyph constants it paints with, so measuring and painting must change together.
 */
#include "platform/src/overlay/overlay_capsule_controls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvane::platform {

namespace {

constexpr double kDisabledOpacity = 0.35;
constexpr double kControlStartScale = 0.9;
constexpr int kSpinnerSpokes = 12;
// The glyph after a text button's text: its size and its distance from the text.
constexpr double kTrailingGlyphSize = 8;
constexpr double kTrailingGlyphGap = 4;

}  // namespace

// Scales the alpha the colour already has: at level 1 an alpha of 0.8 becomes 0.44. Levels outside
// 0 to 3 are clamped, so 7 gives the faintest shade.
QColor overlayHierarchicalColor(const QColor& text, int level) {
  static constexpr double kAlpha[] = {1.0, 0.55, 0.3, 0.12};
  QColor shade = text;
  shade.setAlphaF(static_cast<float>(text.alphaF() * kAlpha[std::clamp(level, 0, 3)]));
  return shade;
}

void paintOverlaySpinner(QPainter& painter, const QRectF& box, double diameter, const QColor& color,
                         double phase) {
  // The translation, pen and render hint set below would otherwise leak into whatever the caller
  // paints next.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.center());
  const double outer = diameter / 2;
  const double inner = outer * 0.45;
  // The modulo makes phase 1 draw the same picture as phase 0, so a repeating phase has no jump.
  const int lead = static_cast<int>(std::floor(phase * kSpinnerSpokes)) % kSpinnerSpokes;
  QPen pen(color, std::max(1.0, diameter / 9), Qt::SolidLine, Qt::RoundCap);
  for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
    // Steps behind the leading spoke, with 12 added to keep the remainder from going negative. At
    // phase 0.25 the lead is 3: spoke 3 has age 0 and full alpha, spoke 2 age 1 and 0.9375, spoke
    // 4 age 11 and 0.3125.
    const int age = (lead - spoke + kSpinnerSpokes) % kSpinnerSpokes;
    QColor shade = color;
    shade.setAlphaF(static_cast<float>(color.alphaF() * (1.0 - 0.75 * age / kSpinnerSpokes)));
    pen.setColor(shade);
    painter.setPen(pen);
    const double angle = 2 * M_PI * spoke / kSpinnerSpokes;
    painter.drawLine(QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
                     QPointF(std::sin(angle) * outer, -std::cos(angle) * outer));
  }
  painter.restore();
}

OverlayIconButton::OverlayIconButton(QSize size, QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(size);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

void OverlayIconButton::setLook(const Look& look) {
  if (look_ == look)
    return;
  look_ = look;
  update();
}

void OverlayIconButton::setPresence(double presence) {
  presence_ = presence;
  update();
}

void OverlayIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The two factors multiply, so a disabled button halfway in is painted at 0.175.
  painter.setOpacity(presence_ * (isEnabled() ? 1.0 : kDisabledOpacity));
  const QRectF box = QRectF(rect());
  // Moving the origin to the centre and back makes the scale act about the middle of the button;
  // at presence 0.5 the scale is 0.95.
  painter.translate(box.center());
  const double scale = kControlStartScale + (1 - kControlStartScale) * presence_;
  painter.scale(scale, scale);
  painter.translate(-box.center());
  if (look_.background) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(*look_.background);
    painter.drawEllipse(box);
  }
  const QColor color = isDown() ? look_.color.darker(120) : look_.color;
  paintOverlaySymbol(painter, look_.symbol, box, look_.pointSize, color, look_.bold);
}

OverlayTextButton::OverlayTextButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OverlayTextButton::setLook(const QString& text, const QFont& font, const QColor& color,
                                std::optional<OverlaySymbol> trailing) {
  setText(text);
  font_ = font;
  color_ = color;
  trailing_ = trailing;
  // The size hint depends on the text, font and glyph just stored, so a surrounding layout has to
  // ask for it again.
  updateGeometry();
  update();
}

// Rounds up so that a fraction of a pixel is not cut off: text 40.2 wide with a trailing glyph
// needs 52.2 and gets 53.
QSize OverlayTextButton::sizeHint() const {
  double width = QFontMetricsF(font_).horizontalAdvance(text());
  if (trailing_)
    width += kTrailingGlyphGap + kTrailingGlyphSize;
  return {static_cast<int>(std::ceil(width)), kHeight};
}

void OverlayTextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
  painter.setFont(font_);
  painter.setPen(isDown() ? color_.darker(120) : color_);
  const double textWidth = QFontMetricsF(font_).horizontalAdvance(text());
  painter.drawText(QRectF(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  if (trailing_) {
    const QRectF glyph(textWidth + kTrailingGlyphGap, (height() - kTrailingGlyphSize) / 2,
                       kTrailingGlyphSize, kTrailingGlyphSize);
    paintOverlaySymbol(painter, *trailing_, glyph, kTrailingGlyphSize, color_, true);
  }
}

}  // namespace orvane::platform

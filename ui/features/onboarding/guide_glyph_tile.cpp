/*
 * Paints a fixed-size tile in layers, each over the last: the glow, a vertical gradient, a thin
 * light outline and the symbol. The size does not depend on the symbol, so a new symbol needs a
 * repaint but no new layout.
 */
#include "ui/features/onboarding/guide_glyph_tile.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/features/onboarding/guide_style.h"

namespace orvane {

GuideGlyphTile::GuideGlyphTile(const Theme& theme, const QString& symbol, QWidget* parent)
    : ThemedWidget(theme, parent), symbol_(symbol) {
  setFixedSize(sizeHint());
  // Clicks and hover pass through to the widget beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GuideGlyphTile::setSymbol(const QString& symbol) {
  symbol_ = symbol;
  update();
}

QSize GuideGlyphTile::sizeHint() const {
  return QSize(kSide + 2 * kGlowMargin, kSide + 2 * kGlowMargin);
}

void GuideGlyphTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const GuideStyle style = GuideStyle::of(theme());
  // The widget is 38 + 2 * 8 = 54 on each side, and the tile covers 8 to 46.
  const QRectF tile(kGlowMargin, kGlowMargin, kSide, kSide);
  theme().paintBox(painter, tile,
                   BoxStyle{Qt::transparent,
                            12,
                            true,
                            {},
                            0,
                            {BoxShadow{QPointF(0, 3), 8, 0, withAlphaF(style.accent(), 0.28)}}});
  QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
  gradient.setColorAt(0, style.accent().darker(135));
  gradient.setColorAt(1, style.accent());
  // The radius must match the 12 of the boxes drawn before and after, or the fill would not meet
  // the outline at the corners.
  painter.fillPath(continuousRectPath(tile, 12), gradient);
  paintBox(painter, tile,
           BoxStyle{Qt::transparent, 12, true, withAlphaF(Qt::white, 0.18), 0.75, {}});
  theme().symbols().paint(painter, tile, symbol_, kSide * 0.42, Qt::white, SymbolWeight::semibold);
}

}  // namespace orvane

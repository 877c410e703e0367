/*
 * Paints one named symbol through the theme's symbol set, reading name, size, colour and weight at
 * paint time. The setters therefore just store a value and ask for a repaint, and a new size also
 * asks for a new layout.
 */
#include "ui/kit/widgets/symbol_icon.h"

#include <QPainter>
#include <cmath>

namespace orvane {

SymbolIcon::SymbolIcon(const Theme& theme, const QString& name, qreal size, ColorRole color,
                       SymbolWeight weight, QWidget* parent)
    : ThemedWidget(theme, parent),
      name_(name),
      size_(size),
      color_(std::move(color)),
      weight_(weight) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName({});
}

void SymbolIcon::setName(const QString& name) {
  name_ = name;
  update();
}

void SymbolIcon::setSize(qreal size) {
  size_ = size;
  // The size hint follows size_, rounded up (16.5 gives 17), so the layout has to ask for it
  // again.
  updateGeometry();
  update();
}

void SymbolIcon::setColor(ColorRole color) {
  color_ = std::move(color);
  update();
}

void SymbolIcon::setWeight(SymbolWeight weight) {
  weight_ = weight;
  update();
}

QSize SymbolIcon::sizeHint() const {
  const int side = int(std::ceil(size_));
  return QSize(side, side);
}

void SymbolIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An empty colour role falls back to the palette's ink.
  theme().symbols().paint(painter, QRectF(rect()), name_, size_,
                          color_ ? color_(colors()) : colors().ink, weight_);
}

}  // namespace orvane

/*
 * Stacks captions, rows, grids and wide widgets down one column in the order they are added, and
 * paints the canvas colour behind them. Callers fill the returned layouts themselves.
 */
#include "tests/support/ui/gallery_page.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/widgets/text_block.h"

namespace orvane::test {

GalleryPage::GalleryPage(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(24, 20, 24, 20);
  column_->setSpacing(10);
}

QHBoxLayout* GalleryPage::addRow(const QString& caption) {
  column_->addWidget(new GalleryCaption(theme(), caption));
  // Made without a parent; addLayout() below hands it to the column, which then owns it.
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  column_->addLayout(row);
  return row;
}

QGridLayout* GalleryPage::addGrid(const QString& caption) {
  // An empty caption adds no line, so the grid starts right away.
  if (!caption.isEmpty())
    column_->addWidget(new GalleryCaption(theme(), caption));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(10);
  column_->addLayout(grid);
  return grid;
}

void GalleryPage::addWide(QWidget* widget) {
  column_->addWidget(widget);
}

void GalleryPage::addStretch() {
  column_->addStretch(1);
}

void GalleryPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().canvas);
}

GalleryCaption::GalleryCaption(const Theme& theme, const QString& text, OrvaneTextRole role,
                               QWidget* parent)
    : ThemedWidget(theme, parent), text_(text), role_(role) {}

QSize GalleryCaption::sizeHint() const {
  // Rounds up and adds 2 pixels, so that the text is not elided at its own size hint: an advance
  // of 40.3 gives 41 + 2 = 43.
  return QSize(int(std::ceil(textAdvance(theme().font(role_), text_))) + 2,
               int(std::ceil(std::max(theme().lineHeight(role_),
                                      theme().textPixels(textSpec(role_).size) * 1.3))));
}

void GalleryCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawElidedLine(painter, QRectF(rect()), text_, theme().font(role_), colors().inkMuted);
}

}  // namespace orvane::test

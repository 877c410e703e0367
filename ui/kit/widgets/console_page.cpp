/*
 * Builds a vertically scrolling page whose content is one centred column of limited width.
 * ConsolePage nests three levels: the scroll area holds a content widget, the content's
 * CenteredColumnLayout holds the column widget, and the column's box layout stacks the sections. A
 * width change runs down that chain, and the column's height then follows from the width it was
 * given.
 */
#include "ui/kit/widgets/console_page.h"

#include <QBoxLayout>
#include <QScrollBar>

namespace orvane {

CenteredColumnLayout::CenteredColumnLayout(int maxWidth, QWidget* parent)
    : QLayout(parent), maxWidth_(maxWidth) {
  setContentsMargins(0, 0, 0, 0);
}

CenteredColumnLayout::~CenteredColumnLayout() {
  delete item_;
}

void CenteredColumnLayout::setMaxWidth(int maxWidth) {
  maxWidth_ = maxWidth;
  invalidate();
}

void CenteredColumnLayout::addItem(QLayoutItem* item) {
  // The layout holds one item at most, so a second one replaces the first. Deleting the layout
  // item does not delete the widget it wraps.
  delete item_;
  item_ = item;
  invalidate();
}

QLayoutItem* CenteredColumnLayout::takeAt(int index) {
  if (index != 0 || !item_)
    return nullptr;
  // Ownership passes to the caller, so item_ is cleared to keep the destructor from deleting it.
  QLayoutItem* item = item_;
  item_ = nullptr;
  invalidate();
  return item;
}

QSize CenteredColumnLayout::sizeHint() const {
  if (!item_)
    return {};
  const QSize hint = item_->sizeHint();
  return QSize(std::min(hint.width(), maxWidth_), hint.height());
}

QSize CenteredColumnLayout::minimumSize() const {
  if (!item_)
    return {};
  return QSize(std::min(item_->minimumSize().width(), maxWidth_), item_->minimumSize().height());
}

int CenteredColumnLayout::heightForWidth(int width) const {
  // Uses the same capped width as setGeometry, so the height asked for matches the one applied.
  return item_ ? item_->heightForWidth(std::min(width, maxWidth_)) : 0;
}

void CenteredColumnLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  if (!item_)
    return;
  const int width = std::min(rect.width(), maxWidth_);
  // The column takes its own height: short pages end where their last section does.
  const int height =
      item_->hasHeightForWidth() ? item_->heightForWidth(width) : item_->sizeHint().height();
  // Half the spare width goes on the left: 1200 wide with a limit of 1000 puts the column at x +
  // 100.
  item_->setGeometry(
      QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width, std::max(height, 0)));
}

ConsolePage::ConsolePage(Spacing spacing, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  // The side paddings are margins inside the column, so the limit includes them: 920 + 2 * 40 =
  // 1000 leaves 920 for the sections.
  auto* centred =
      new CenteredColumnLayout(kMaxContentWidth + 2 * spacing.horizontalPadding, content);
  column_ = new QWidget;
  sections_ = new QVBoxLayout(column_);
  sections_->setContentsMargins(spacing.horizontalPadding, spacing.topPadding,
                                spacing.horizontalPadding, spacing.bottomPadding);
  sections_->setSpacing(spacing.gap);
  centred->addWidget(column_);
  setWidget(content);
}

void ConsolePage::addSection(QWidget* section) {
  sections_->addWidget(section);
}

}  // namespace orvane

/*
 * Flows items into lines and reports the height they need at a given width. heightForWidth() and
 * setGeometry() share arrange(), which only measures for the first and also places the items for
 * the second, so the promised height and the real layout follow the same rules. The layout owns
 * its items until takeAt() hands them back.
 */
#include "ui/kit/widgets/wrap_layout.h"

#include <QWidget>
#include <algorithm>

namespace orvane {
namespace {

struct Placed {
  QLayoutItem* item;
  QSize size;
  int x;
};

}  // namespace

WrapLayout::WrapLayout(QWidget* parent) : WrapLayout(kItemGap, kLineGap, false, parent) {}

WrapLayout::WrapLayout(int itemGap, int lineGap, bool centredLines, QWidget* parent)
    : QLayout(parent), itemGap_(itemGap), lineGap_(lineGap), centredLines_(centredLines) {
  setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
  // takeAt() returns null once the list is empty, which ends the loop.
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size())
    return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

int WrapLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return arrange(QRect(0, 0, width, 0).marginsRemoved(m), false) + m.top() + m.bottom();
}

QSize WrapLayout::sizeHint() const {
  int width = 0;
  for (QLayoutItem* item : items_) {
    // Empty items, such as hidden widgets, take neither width nor a gap; arrange() skips them too.
    if (item->isEmpty())
      continue;
    if (width > 0)
      width += itemGap_;
    width += item->sizeHint().width();
  }
  const QMargins m = contentsMargins();
  width += m.left() + m.right();
  return QSize(width, heightForWidth(width));
}

QSize WrapLayout::minimumSize() const {
  const QMargins m = contentsMargins();
  return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect.marginsRemoved(contentsMargins()), true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
  const int available = std::max(0, rect.width());
  QList<Placed> line;
  int lineTop = 0;
  int lineHeight = 0;
  int lineEnd = 0;
  // The tallest item is known only when a line is complete, so its items are collected first and
  // placed together here.
  const auto closeLine = [&] {
    if (apply) {
      const int shift = centredLines_ ? (available - lineEnd) / 2 : 0;
      for (const Placed& placed : line) {
        const int y = lineTop + (lineHeight - placed.size.height()) / 2;
        placed.item->setGeometry(
            QRect(QPoint(rect.left() + shift + placed.x, rect.top() + y), placed.size));
      }
    }
    line.clear();
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty())
      continue;
    const int width = std::min(item->sizeHint().width(), available);
    const int height =
        item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    // The first item of a line is taken without this test, so no line stays empty. With 100 pixels
    // available and a gap of 18, items of 40 and 30 end at 88; a third of 20 would end at 126 and
    // wraps.
    if (!line.isEmpty() && lineEnd + itemGap_ + width > available) {
      closeLine();
      lineTop += lineHeight + lineGap_;
      lineHeight = 0;
      lineEnd = 0;
    }
    const int x = line.isEmpty() ? 0 : lineEnd + itemGap_;
    line.append(Placed{item, QSize(width, height), x});
    lineEnd = x + width;
    lineHeight = std::max(lineHeight, height);
  }
  // Must be worked out before closeLine(), which empties the line.
  const bool any = !line.isEmpty() || lineTop > 0;
  closeLine();
  return any ? lineTop + lineHeight : 0;
}

}  // namespace orvane

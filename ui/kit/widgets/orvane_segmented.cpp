/*
 * Lays out a row of pill segments on a sunken track and reports taps by index. setItems() reuses,
 * adds or removes segments, while selection, compactness and width are kept in the control and
 * passed on to them. arrange() places the segments either at their own widths or in equal shares
 * of a fixed width. Each segment animates its fill, and its label colour follows the same value,
 * so the two stay in step.
 */
#include "ui/kit/widgets/orvane_segmented.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/label_row.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

constexpr int kCompactHeight = 28;
constexpr int kCompactPadding = 12;
constexpr int kPaddingX = 14;
constexpr int kPaddingY = 6;
constexpr qreal kIconSize = 11;
constexpr qreal kIconGap = 6;

}  // namespace

SegmentButton::SegmentButton(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent),
      fill_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {}

void SegmentButton::setLabel(const QString& label) {
  // An unchanged label returns early and so causes no new layout or repaint.
  if (label == label_)
    return;
  label_ = label;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

void SegmentButton::setIcon(const QString& icon) {
  if (icon == icon_)
    return;
  icon_ = icon;
  updateGeometry();
  update();
}

void SegmentButton::setCompact(bool compact) {
  if (compact == compact_)
    return;
  compact_ = compact;
  updateGeometry();
  update();
}

void SegmentButton::setSelected(bool selected) {
  selected_ = selected;
  fill_->animateTo(selected ? 1 : 0);
  setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
}

QColor SegmentButton::labelColor() const {
  // Uses the animated value and not selected_, so the label turns to `canvas` only as fast as the
  // `ink` behind it appears.
  return lerpColor(colors().inkTertiary, colors().canvas, fill_->value());
}

QSize SegmentButton::sizeHint() const {
  const TextSpec style = textSpec(OrvaneTextRole::segment);
  qreal width = textAdvance(theme().font(style), label_);
  if (!icon_.isEmpty())
    width += kIconSize + kIconGap;
  const int padding = compact_ ? kCompactPadding : kPaddingX;
  const int height =
      compact_ ? kCompactHeight : int(std::ceil(theme().lineHeight(style))) + 2 * kPaddingY;
  // A normal segment with a 40.3 wide label and an icon takes 40.3 + 11 + 6 = 57.3, rounded up to
  // 58, plus 2 * 14 = 86.
  return QSize(int(std::ceil(width)) + 2 * padding, height);
}

void SegmentButton::paintContent(QPainter& painter, State) {
  const OrvaneColors& c = colors();
  const QRectF box(rect());
  const qreal radius = box.height() / 2;
  if (fill_->value() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlphaF(c.ink, fill_->value()));
    painter.drawRoundedRect(box, radius, radius);
  }
  const int padding = compact_ ? kCompactPadding : kPaddingX;
  const QColor color = labelColor();
  const LabelRow row{label_,  textSpec(OrvaneTextRole::segment), color, icon_, color, kIconSize,
                     kIconGap};
  row.paint(painter, box.adjusted(padding, 0, -padding, 0), theme());
}

SegmentedControl::SegmentedControl(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedControl::setItems(const QList<Item>& items) {
  // The same items again (every state a page takes) lay nothing out again.
  if (items.size() == segments_.size() &&
      std::equal(items.cbegin(), items.cend(), segments_.cbegin(),
                 [](const Item& item, const SegmentButton* segment) {
                   return item.label == segment->label() && item.icon == segment->icon();
                 }))
    return;
  // Removed from the end only: each tap callback has captured its index, and the segments that
  // remain must keep theirs.
  while (segments_.size() > items.size())
    delete segments_.takeLast();
  while (segments_.size() < items.size()) {
    auto* segment = new SegmentButton(theme(), this);
    // Read before the append, so it equals the position the new segment is about to take.
    const int index = int(segments_.size());
    segment->setOnTap([this, index] {
      // onTapped_ is looked up at the time of the tap, so setOnTapped() works for segments that
      // already exist.
      if (onTapped_)
        onTapped_(index);
    });
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    segment->show();
    segments_.append(segment);
  }
  for (int i = 0; i < items.size(); ++i) {
    segments_[i]->setLabel(items[i].label);
    segments_[i]->setIcon(items[i].icon);
    segments_[i]->setCompact(compact_);
    segments_[i]->setSelected(i == selected_);
  }
  updateGeometry();
  arrange();
}

// An index that matches no segment, such as -1, leaves every segment unselected. The index is
// kept, so setItems() can apply it to segments made later.
void SegmentedControl::setSelectedIndex(int index) {
  selected_ = index;
  for (int i = 0; i < segments_.size(); ++i)
    segments_[i]->setSelected(i == index);
}

void SegmentedControl::setCompact(bool compact) {
  compact_ = compact;
  for (SegmentButton* segment : segments_)
    segment->setCompact(compact);
  updateGeometry();
  // Called directly because resizeEvent() comes only when the control's own size changes, and the
  // segments can need new places without that.
  arrange();
}

void SegmentedControl::setFixedControlWidth(std::optional<int> width) {
  width_ = width;
  updateGeometry();
  arrange();
}

void SegmentedControl::setOnTapped(std::function<void(int)> onTapped) {
  onTapped_ = std::move(onTapped);
}

int SegmentedControl::segmentHeight() const {
  int height = compact_ ? kCompactHeight : 0;
  for (SegmentButton* segment : segments_)
    height = std::max(height, segment->sizeHint().height());
  return height;
}

int SegmentedControl::equalSharesWidth() const {
  int widest = 0;
  for (SegmentButton* segment : segments_)
    widest = std::max(widest, segment->sizeHint().width());
  const int n = int(segments_.size());
  // Three segments whose widest hint is 60 need 3 * 60 + 2 * 2 + 2 * 4 = 192.
  return n * widest + kGap * std::max(0, n - 1) + 2 * kInset;
}

QSize SegmentedControl::sizeHint() const {
  int width = 0;
  for (SegmentButton* segment : segments_)
    width += segment->sizeHint().width();
  width += kGap * std::max(0, int(segments_.size()) - 1) + 2 * kInset;
  if (width_)
    width = std::max(*width_, equalSharesWidth());
  return QSize(width, segmentHeight() + 2 * kInset);
}

void SegmentedControl::resizeEvent(QResizeEvent*) {
  arrange();
}

void SegmentedControl::arrange() {
  const int n = int(segments_.size());
  if (n == 0)
    return;
  const int height = segmentHeight();
  if (width_) {
    // Equal shares of the inner width, placed on fractional edges rounded once.
    const qreal share = (width() - 2.0 * kInset - kGap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
      const qreal left = kInset + i * (share + kGap);
      // Both edges are rounded and the width is their difference, so rounding errors don't add up.
      // For 200 pixels and three segments the share is 188 / 3 = 62.67: the segments start at 4,
      // 69 and 133 with widths 63, 62 and 63, the gaps stay 2 and the last one ends at 196.
      const int x = int(std::lround(left));
      segments_[i]->setGeometry(x, kInset, int(std::lround(left + share)) - x, height);
    }
    return;
  }
  // Without a fixed width each segment gets its hinted width from the left; spare room stays empty
  // on the right.
  int x = kInset;
  for (SegmentButton* segment : segments_) {
    const int w = segment->sizeHint().width();
    segment->setGeometry(x, kInset, w, height);
    x += w + kGap;
  }
}

void SegmentedControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box(rect());
  paintBox(painter, box,
           BoxStyle{colors().sunken, box.height() / 2, false, colors().hairline, 1, {}});
}

}  // namespace orvane

/*
 * Shows a segmented control whose segments are child buttons. setItems grows or shrinks the button
 * list to match the items, hands each button its label, symbol and selected flag, then rebinds the
 * taps and places the buttons. A tap only reports an index through the stored callback; the
 * highlight moves when setItems runs again with another selection. Size hints flow from the
 * button's text up to the control, while arrange divides the width it was actually given.
 */
#include "ui/features/tasks/memo_segments.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/label_row.h"

namespace orvane {

namespace {

constexpr qreal kSymbolSize = 11;
constexpr qreal kSymbolGap = 6;
constexpr int kPaddingX = 12;

TextSpec labelStyle() {
  return TextSpec{FontFamily::system, 15, 500, 1.2};
}

}  // namespace

MemoSegmentButton::MemoSegmentButton(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {}

void MemoSegmentButton::setContent(const QString& label, const QString& symbol) {
  label_ = label;
  symbol_ = symbol;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

void MemoSegmentButton::setSelected(bool selected) {
  selected_ = selected;
  setAccessibleDescription(selected ? QStringLiteral("selected") : QStringLiteral("unselected"));
  update();
}

QSize MemoSegmentButton::sizeHint() const {
  const LabelRow row{label_, labelStyle(), {}, symbol_, {}, kSymbolSize, kSymbolGap};
  const QSizeF content = row.sizeHint(theme());
  // Rounds up so that a fractional text width is not cut: 61.3 becomes 62, plus 12 on each side
  // gives 86.
  return QSize(int(std::ceil(content.width())) + 2 * kPaddingX,
               std::max(kMinHeight, int(std::ceil(content.height())) + 8));
}

void MemoSegmentButton::paintContent(QPainter& painter, State) {
  const OrvaneColors& c = colors();
  const QRectF box(rect());
  if (selected_) {
    // The track's radius less its inset, 10 - 3 = 7, so the fill's corners follow the track's.
    const qreal radius = MemoSegmentsControl::kRadius - MemoSegmentsControl::kInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.ink);
    painter.drawRoundedRect(box, radius, radius);
  }
  const QColor color = selected_ ? c.panel : c.inkTertiary;
  const LabelRow row{label_, labelStyle(), color, symbol_, color, kSymbolSize, kSymbolGap};
  row.paint(painter, box.adjusted(kPaddingX / 2.0, 0, -kPaddingX / 2.0, 0), theme());
}

MemoSegmentsControl::MemoSegmentsControl(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MemoSegmentsControl::setItems(const QList<Item>& items, int selected) {
  // Surplus buttons go from the end and missing ones are appended, so the buttons that stay keep
  // their index, object name and place.
  while (segments_.size() > items.size())
    delete segments_.takeLast();
  while (segments_.size() < items.size()) {
    auto* segment = new MemoSegmentButton(theme(), this);
    segment->setObjectName(QStringLiteral("memo-segment-%1").arg(segments_.size()));
    segment->show();
    segments_.append(segment);
  }
  // MemoSegments passes -1 when its value is not in the list; no index equals it, so no segment is
  // filled.
  selected_ = selected;
  for (int i = 0; i < items.size(); ++i) {
    segments_[i]->setContent(items[i].label, items[i].symbol);
    segments_[i]->setSelected(i == selected);
  }
  applyHandlers();
  updateGeometry();
  arrange();
}

void MemoSegmentsControl::setOnPressed(std::function<void(int)> onPressed) {
  onPressed_ = std::move(onPressed);
  applyHandlers();
}

void MemoSegmentsControl::applyHandlers() {
  for (int i = 0; i < segments_.size(); ++i) {
    // An empty std::function throws when called, so without a callback the taps are cleared
    // instead of bound.
    if (onPressed_)
      segments_[i]->setOnTap([this, i] { onPressed_(i); });
    else
      segments_[i]->setOnTap({});
  }
}

QSize MemoSegmentsControl::sizeHint() const {
  int widest = 0;
  int height = MemoSegmentButton::kMinHeight;
  for (MemoSegmentButton* segment : segments_) {
    widest = std::max(widest, segment->sizeHint().width());
    height = std::max(height, segment->sizeHint().height());
  }
  const int n = int(segments_.size());
  // Counts each segment at the widest one's width because arrange hands out equal shares. Three
  // segments, the widest 80, give 240 + 4 + 6 = 250.
  return QSize(n * widest + kGap * std::max(0, n - 1) + 2 * kInset, height + 2 * kInset);
}

QSize MemoSegmentsControl::minimumSizeHint() const {
  return QSize(2 * kInset, sizeHint().height());
}

void MemoSegmentsControl::resizeEvent(QResizeEvent*) {
  arrange();
}

void MemoSegmentsControl::arrange() {
  const int n = int(segments_.size());
  if (n == 0)
    return;
  const int height = this->height() - 2 * kInset;
  const qreal share = (width() - 2.0 * kInset - kGap * (n - 1)) / n;
  for (int i = 0; i < n; ++i) {
    const qreal left = kInset + i * (share + kGap);
    // Rounds both edges rather than the width, so rounding errors do not add up. At width 200 with
    // three segments the share is 63.33: the buttons start at 3, 68 and 134, are 63, 64 and 63
    // wide, and end at 197, exactly the inset.
    const int x = int(std::lround(left));
    segments_[i]->setGeometry(x, kInset, std::max(0, int(std::lround(left + share)) - x),
                              std::max(0, height));
  }
}

void MemoSegmentsControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
  paintBox(painter, box, BoxStyle{colors().sunken, kRadius, false, colors().hairline, 0.5, {}});
}

}  // namespace orvane

/*
 * Lays out text tabs from the left and an optional trailing widget at the right, above a one-pixel
 * line along the bottom. The strip keeps the selected index and passes it to its tabs; taps come
 * back as indices through onTapped_. A tab fades its indicator bar with an animated value, while
 * its label colour switches at once. sizeHint() and arrange() use the same child sizes, gap and
 * lift, so they have to change together.
 */
#include "ui/kit/widgets/orvane_tab_strip.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/owned_child.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

constexpr int kSidePadding = 8;

}  // namespace

TabButton::TabButton(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent),
      indicator_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {}

void TabButton::setLabel(const QString& label) {
  label_ = label;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

void TabButton::setSelected(bool selected) {
  selected_ = selected;
  indicator_->animateTo(selected ? 1 : 0);
  setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
  update();
}

QColor TabButton::labelColor() const {
  return selected_ || state().hovered ? colors().ink : colors().inkMuted;
}

QColor TabButton::indicatorColor() const {
  // The animated value serves as the alpha, so the bar fades in place and doesn't slide between
  // tabs.
  return withAlphaF(colors().ink, indicator_->value());
}

QSize TabButton::sizeHint() const {
  // Measured in the `navSelected` style that paintContent() uses for every tab, so selecting one
  // doesn't shift its neighbours.
  const qreal label = textAdvance(theme().font(OrvaneTextRole::navSelected), label_);
  return QSize(int(std::ceil(label)) + 2 * kSidePadding,
               kLabelBoxHeight + kIndicatorGap + kIndicatorHeight);
}

void TabButton::paintContent(QPainter& painter, State) {
  const TextSpec style = textSpec(OrvaneTextRole::navSelected);
  const qreal lineHeight = theme().lineHeight(style);
  // The line is set against the bottom of the label box, so spare height ends up above the text
  // and the distance to the indicator stays the same.
  const QRectF label(kSidePadding, kLabelBoxHeight - lineHeight, width() - 2 * kSidePadding,
                     lineHeight);
  drawElidedLine(painter, label, label_, theme().font(style), labelColor());
  const QColor bar = indicatorColor();
  // Skips the drawing once the bar has faded out completely.
  if (bar.alpha() > 0) {
    const QRectF indicator(kSidePadding, kLabelBoxHeight + kIndicatorGap,
                           width() - 2 * kSidePadding, kIndicatorHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    painter.drawRoundedRect(indicator, kIndicatorHeight / 2.0, kIndicatorHeight / 2.0);
  }
}

TabStripControl::TabStripControl(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TabStripControl::setLabels(const QStringList& labels) {
  // Tabs leave from the end only, because each tap callback holds the index its tab was created
  // with.
  while (tabs_.size() > labels.size())
    delete tabs_.takeLast();
  while (tabs_.size() < labels.size()) {
    auto* tab = new TabButton(theme(), this);
    const int index = int(tabs_.size());
    tab->setOnTap([this, index] {
      if (onTapped_)
        onTapped_(index);
    });
    tab->show();
    tabs_.append(tab);
  }
  for (int i = 0; i < labels.size(); ++i) {
    tabs_[i]->setLabel(labels[i]);
    // Applies the remembered index, so a selection set before the labels still takes effect.
    tabs_[i]->setSelected(i == selected_);
  }
  updateGeometry();
  arrange();
}

void TabStripControl::setSelectedIndex(int index) {
  selected_ = index;
  for (int i = 0; i < tabs_.size(); ++i)
    tabs_[i]->setSelected(i == index);
}

void TabStripControl::setOnTapped(std::function<void(int)> onTapped) {
  onTapped_ = std::move(onTapped);
}

void TabStripControl::setTrailing(QWidget* trailing) {
  replaceOwnedChild(trailing_, trailing, *this);
  // The trailing widget counts towards both width and height of the hint, so replacing or removing
  // it needs a new layout.
  updateGeometry();
  arrange();
}

QSize TabStripControl::sizeHint() const {
  int width = 0;
  int height = TabButton::kLabelBoxHeight + TabButton::kIndicatorGap + TabButton::kIndicatorHeight;
  // The gap follows the last tab as well, which keeps the trailing widget apart from it at the
  // hinted width.
  for (TabButton* tab : tabs_)
    width += tab->sizeHint().width() + kGap;
  if (trailing_) {
    width += trailing_->sizeHint().width();
    height = std::max(height, trailing_->sizeHint().height() + kTrailingLift);
  }
  // The extra pixel is the row for the bottom line.
  return QSize(width, height + 1);
}

QSize TabStripControl::minimumSizeHint() const {
  // With no minimum width the strip can't force its window wider, however many tabs it holds.
  return QSize(0, sizeHint().height());
}

void TabStripControl::resizeEvent(QResizeEvent*) {
  arrange();
}

void TabStripControl::arrange() {
  // Children paint over their parent, so they must end one pixel early to leave the line visible:
  // in a strip 41 high they reach y = 40, where the line begins.
  const int bottom = height() - 1;
  int x = 0;
  for (TabButton* tab : tabs_) {
    const QSize size = tab->sizeHint();
    tab->setGeometry(x, bottom - size.height(), size.width(), size.height());
    x += size.width() + kGap;
  }
  if (trailing_) {
    const QSize size = trailing_->sizeHint();
    // Placed from the right edge, independent of where the tabs end: 80 wide in a strip of 400
    // starts at 320.
    trailing_->setGeometry(width() - size.width(), bottom - kTrailingLift - size.height(),
                           size.width(), size.height());
  }
}

void TabStripControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRectF(0, height() - 1, width(), 1), colors().line);
}

}  // namespace orvane

/*
 * Draws one row of the history feed and places the control at its right end. The texts, the dot
 * and the top hairline are painted in paintContent, while the delete button and the trailing view
 * are child widgets positioned by arrange. Both sides depend on endWidth, which reserves room for
 * whichever control is shown. Measuring and painting repeat the same line heights and gaps, so a
 * change to one needs the same change in the other.
 */
#include "ui/kit/widgets/history_row.h"

#include <QPainter>
#include <cmath>

#include "ui/kit/widgets/date_format.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/owned_child.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

constexpr int kPaddingY = 14;
constexpr int kTimeColumn = 84;
constexpr int kColumnGap = 16;
constexpr qreal kDot = 6;
constexpr qreal kDotGap = 7;
constexpr qreal kKindIndent = 13;
constexpr qreal kLineGap = 5;

// Takes the theme's line height unless it is below 1.25 times the font's pixel size, rounded up: a
// 10 pixel font needs at least 13.
qreal lineOf(const Theme& theme, OrvaneTextRole role) {
  const TextSpec spec = textSpec(role);
  return std::max(theme.lineHeight(spec), std::ceil(theme.textPixels(spec.size) * 1.25));
}

}  // namespace

HistoryRow::HistoryRow(const Theme& theme, Inputs inputs, std::function<void()> onTap,
                       QWidget* parent)
    : HoverPressable(theme, parent),
      inputs_(std::move(inputs)),
      delete_(new OrvaneIconButton(theme, QStringLiteral("trash"), {}, {}, true, this)) {
  // The height is fixed to the size hint, since the contents are single elided lines and never
  // wrap.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setOnTap(std::move(onTap));
  delete_->hide();
  setInputs(inputs_);
}

void HistoryRow::setInputs(Inputs inputs) {
  inputs_ = std::move(inputs);
  setSemanticLabel(inputs_.copy.title);
  delete_->setLabel(inputs_.copy.deleteLabel);
  delete_->setToolTip(inputs_.copy.deleteLabel);
  updateGeometry();
  update();
}

// An empty handler hides the button. onDelete_ is kept as well as handed on, because its presence
// decides visibility and reserved width.
void HistoryRow::setOnDelete(std::function<void()> onDelete) {
  onDelete_ = std::move(onDelete);
  delete_->setOnPressed(onDelete_);
  arrange();
}

// A trailing view wins over the delete button, whose handler is kept meanwhile. trailing_ is a
// QPointer, so it reads as null once the view is destroyed, and the next arrange can show the
// button again.
void HistoryRow::setTrailing(QWidget* trailing) {
  replaceOwnedChild(trailing_, trailing, *this);
  arrange();
}

QString HistoryRow::timeText() const {
  return formatDate(inputs_.time, DatePattern::jm, inputs_.locale);
}

// state() reports no hover while the row is disabled, so a row without a tap handler keeps the
// quieter colour.
QColor HistoryRow::summaryColor() const {
  return state().hovered ? colors().ink : colors().inkTertiary;
}

OrvaneIconButton* HistoryRow::deleteButton() const {
  return !trailing_ && onDelete_ ? delete_ : nullptr;
}

// Includes the gap before the control: a trailing view 60 wide takes 76 from the text column. The
// order of the tests matches arrange.
int HistoryRow::endWidth() const {
  if (trailing_)
    return kColumnGap + trailing_->sizeHint().width();
  if (onDelete_)
    return kColumnGap + OrvaneIconButton::kSide;
  return 0;
}

// The taller of the two columns: three text lines with two gaps, or the time and kind lines with 4
// pixels above each. The terms mirror the steps in paintContent.
qreal HistoryRow::contentHeight() const {
  const Theme& t = theme();
  const qreal texts = t.lineHeight(OrvaneTextRole::rowTitle) + kLineGap +
                      t.lineHeight(OrvaneTextRole::rowDetail) + kLineGap +
                      lineOf(t, OrvaneTextRole::metaMonoSmall);
  const qreal left =
      4 + lineOf(t, OrvaneTextRole::metaMono) + 4 + lineOf(t, OrvaneTextRole::eyebrow);
  return std::max(texts, left);
}

QSize HistoryRow::sizeHint() const {
  // The extra pixel is the hairline: content 70 high gives 1 + 28 + 70 = 99.
  return QSize(560, 1 + 2 * kPaddingY + int(std::ceil(contentHeight())));
}

QSize HistoryRow::minimumSizeHint() const {
  // Keeps 80 pixels for the texts: 84 + 16 + 80 = 180 before the end control.
  return QSize(kTimeColumn + kColumnGap + 80 + endWidth(), sizeHint().height());
}

void HistoryRow::resizeEvent(QResizeEvent*) {
  arrange();
}

void HistoryRow::arrange() {
  const int top = 1 + kPaddingY;
  delete_->setVisible(!trailing_ && onDelete_);
  if (trailing_) {
    const QSize size = trailing_->sizeHint();
    trailing_->setGeometry(width() - size.width(), top, size.width(), size.height());
  } else if (onDelete_) {
    // Drawn 4 pixels higher than its place.
    delete_->move(width() - OrvaneIconButton::kSide, top - 4);
  }
  // The minimum width depends on endWidth, which may just have changed.
  updateGeometry();
}

void HistoryRow::paintContent(QPainter& painter, State) {
  const Theme& t = theme();
  const OrvaneColors& c = colors();
  painter.fillRect(QRectF(0, 0, width(), 1), c.hairline);
  const qreal top = 1 + kPaddingY;

  // Time column: the dot and the time, then the kind under them.
  const qreal timeLine = lineOf(t, OrvaneTextRole::metaMono);
  const qreal timeTop = top + 4;
  // Inset by half a pixel so that the 1 pixel outline stays within the 6 pixel dot: a 5 pixel
  // ellipse from 0.5 to 5.5 is stroked from 0 to 6.
  const QRectF dot(0.5, timeTop + (timeLine - kDot) / 2 + 0.5, kDot - 1, kDot - 1);
  if (inputs_.filledDot) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.inkTertiary);
    // No pen here, so the ellipse grows by half a pixel on each side to match the outlined dot's
    // size.
    painter.drawEllipse(dot.adjusted(-0.5, -0.5, 0.5, 0.5));
  } else {
    painter.setPen(QPen(c.inkMuted, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(dot);
  }
  // The text starts at 6 + 7 = 13, the same x as kKindIndent, so time and kind line up.
  drawElidedLine(painter, QRectF(kDot + kDotGap, timeTop, kTimeColumn - kDot - kDotGap, timeLine),
                 timeText(), t.font(OrvaneTextRole::metaMono), c.inkMuted);
  drawElidedLine(painter,
                 QRectF(kKindIndent, timeTop + timeLine + 4, kTimeColumn - kKindIndent,
                        lineOf(t, OrvaneTextRole::eyebrow)),
                 inputs_.kindLabel, t.font(OrvaneTextRole::eyebrow), c.inkFaint);

  // Text column.
  const qreal left = kTimeColumn + kColumnGap;
  // Clamped because a row narrower than its fixed columns would give a negative width.
  const qreal width = std::max<qreal>(0, this->width() - left - endWidth());
  qreal y = top;
  const qreal titleLine = t.lineHeight(OrvaneTextRole::rowTitle);
  drawElidedLine(painter, QRectF(left, y, width, titleLine), inputs_.copy.title,
                 t.font(OrvaneTextRole::rowTitle), c.ink);
  y += titleLine + kLineGap;
  const qreal summaryLine = t.lineHeight(OrvaneTextRole::rowDetail);
  drawElidedLine(painter, QRectF(left, y, width, summaryLine), inputs_.copy.summary,
                 t.font(OrvaneTextRole::rowDetail), summaryColor());
  y += summaryLine + kLineGap;
  drawElidedLine(painter, QRectF(left, y, width, lineOf(t, OrvaneTextRole::metaMonoSmall)),
                 inputs_.copy.meta, t.font(OrvaneTextRole::metaMonoSmall), c.inkMuted);
}

}  // namespace orvane

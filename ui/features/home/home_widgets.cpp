/*
 * Draws the home page's small widgets: a ticking status line, list rows under a pressable eyebrow,
 * shortcut rows and statistics. The text setters return early on equal input, otherwise store the
 * new values and ask for a repaint. Painting takes its fonts, colours and widths afresh from the
 * theme, so each size hint has to use the same fonts and gaps as its paint code. Upper-casing is
 * done while measuring or drawing, and the stored texts stay as they were given.
 */
#include "ui/features/home/home_widgets.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/src/util/clock.h"
#include "ui/features/home/home_layout.h"
#include "ui/features/home/home_texts.h"
#include "ui/kit/theme/orvane_colors.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/key_cap.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

// Rounded up to whole pixels, so that the later casts to int don't cut off part of a line: a
// height of 17.2 counts as 18.
qreal lineOf(const QFont& font) {
  return std::ceil(QFontMetricsF(font).height());
}

}  // namespace

QFont homeFont(const Theme& theme, qreal points, int weight) {
  TextSpec spec;
  spec.size = points;
  spec.weight = weight;
  return theme.font(spec);
}

// ---- status line

HomeStatusLine::HomeStatusLine(const Theme& theme, const Clock& clock, Scheduler& scheduler,
                               QString localeName, QWidget* parent)
    : ThemedWidget(theme, parent),
      clock_(clock),
      scheduler_(scheduler),
      localeName_(std::move(localeName)) {
  setObjectName(QStringLiteral("home-status-line"));
  tick();
}

void HomeStatusLine::tick() {
  shown_ = clock_.now();
  update();
  // The delay is worked out from the instant just shown, so a tick that fires late doesn't push
  // the following ones back. At 10:15:40 the next tick is due in 20 seconds.
  timer_.arm(scheduler_.after(delayToNextMinute(shown_), [this] { tick(); }));
}

void HomeStatusLine::setStatus(std::optional<QString> status) {
  if (status == status_)
    return;
  status_ = std::move(status);
  // The status is part of the width hint, so the layout has to ask for it again; a repaint alone
  // would keep the old width.
  updateGeometry();
  update();
}

void HomeStatusLine::setLocaleName(QString localeName) {
  if (localeName == localeName_)
    return;
  localeName_ = std::move(localeName);
  update();
}

// Formats the stored instant, not the current time, so measuring and painting between two ticks
// give the same text.
QString HomeStatusLine::clockText() const {
  return homeClockLabel(shown_, localeName_).toUpper();
}

QSize HomeStatusLine::sizeHint() const {
  const QFont font = theme().font(OrvaneTextRole::heroStatus);
  qreal width = textAdvance(font, clockText());
  // Besides its text and the slash, a status costs 8 + 10 + 10 + 10 = 38 pixels: the dot and three
  // gaps. These are the same steps by which paintEvent moves x.
  if (status_)
    width += kDot + kGap + textAdvance(font, status_->toUpper()) + kGap +
             textAdvance(font, QStringLiteral("/")) + kGap;
  return QSize(int(std::ceil(width)), int(lineOf(font)));
}

// Paints from left to right, with x as the start of the next piece: dot, status, slash, clock.
// Without a status x stays 0 and the clock begins at the left edge.
void HomeStatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont font = theme().font(OrvaneTextRole::heroStatus);
  const qreal h = height();
  qreal x = 0;
  if (status_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().heroInk);
    painter.drawEllipse(QRectF(x, (h - kDot) / 2, kDot, kDot));
    x += kDot + kGap;
    const QString status = status_->toUpper();
    drawElidedLine(painter, QRectF(x, 0, width() - x, h), status, font, colors().heroInk);
    x += textAdvance(font, status) + kGap;
    drawElidedLine(painter, QRectF(x, 0, width() - x, h), QStringLiteral("/"), font,
                   colors().heroInkFaint);
    x += textAdvance(font, QStringLiteral("/")) + kGap;
  }
  drawElidedLine(painter, QRectF(x, 0, width() - x, h), clockText(), font,
                 colors().heroInkSecondary);
}

// ---- list row

HomeListRow::HomeListRow(const Theme& theme, QString title, std::optional<QString> meta, bool muted,
                         std::function<void()> onTap, QWidget* parent)
    : HoverPressable(theme, parent),
      title_(std::move(title)),
      meta_(std::move(meta)),
      muted_(muted) {
  setPressedScale(1);
  setSemanticLabel(title_);
  setOnTap(std::move(onTap));
}

QSize HomeListRow::sizeHint() const {
  const QFont font = homeFont(theme(), kTitlePoints);
  // The 200 is only a nominal width; painting divides whatever width the row really gets.
  return QSize(200, int(lineOf(font) + 2 * kVerticalPadding));
}

void HomeListRow::paintContent(QPainter& painter, State state) {
  const QFont titleFont = homeFont(theme(), kTitlePoints);
  const QFont metaFont = theme().font(OrvaneTextRole::heroMeta);
  const QRectF box = QRectF(rect()).adjusted(0, kVerticalPadding, 0, -kVerticalPadding);
  qreal metaWidth = 0;
  if (meta_) {
    // The meta text takes its natural width up to 60% of the row, and the title gets the rest less
    // the gap. In a row of 300, a meta text of 250 is cut to 180, which leaves 300 - 180 - 14 =
    // 106 for the title.
    metaWidth = std::min(textAdvance(metaFont, *meta_), box.width() * kMetaShare);
    drawElidedLine(painter, QRectF(box.right() - metaWidth, box.top(), metaWidth, box.height()),
                   *meta_, metaFont, colors().heroInkMuted, Qt::AlignRight);
  }
  const qreal titleWidth = box.width() - (meta_ ? metaWidth + kMetaGap : 0);
  // Muted is tested first, so a placeholder doesn't light up under the pointer.
  const QColor color = muted_          ? colors().heroInkFaint
                       : state.hovered ? colors().heroInk
                                       : colors().heroInkSecondary;
  // In a very narrow row the gap can exceed what the meta text leaves over; the title's width then
  // stops at zero.
  drawElidedLine(painter,
                 QRectF(box.left(), box.top(), std::max<qreal>(titleWidth, 0), box.height()),
                 title_, titleFont, color);
}

// ---- eyebrow row

HomeEyebrowRow::HomeEyebrowRow(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {
  setPressedScale(1);
}

void HomeEyebrowRow::setTexts(const QString& eyebrow, const QString& action) {
  if (eyebrow == eyebrow_ && action == action_)
    return;
  eyebrow_ = eyebrow;
  action_ = action;
  setSemanticLabel(eyebrow + QStringLiteral(" · ") + action);
  update();
}

QSize HomeEyebrowRow::sizeHint() const {
  return QSize(200, int(std::max(lineOf(theme().font(OrvaneTextRole::heroEyebrow)),
                                 lineOf(homeFont(theme(), 12)))));
}

void HomeEyebrowRow::paintContent(QPainter& painter, State state) {
  const QFont actionFont = homeFont(theme(), 12);
  // The action may use up to half the row and the eyebrow ends 12 pixels before it. In a row of
  // 200, an action of 130 is cut to 100 and the eyebrow gets 88.
  const qreal actionWidth = std::min<qreal>(textAdvance(actionFont, action_), width() / 2.0);
  drawElidedLine(painter, QRectF(width() - actionWidth, 0, actionWidth, height()), action_,
                 actionFont, state.hovered ? colors().heroInk : colors().heroInkMuted,
                 Qt::AlignRight);
  drawElidedLine(painter, QRectF(0, 0, width() - actionWidth - 12, height()), eyebrow_.toUpper(),
                 theme().font(OrvaneTextRole::heroEyebrow), colors().heroInkMuted);
}

// ---- list section

HomeListSection::HomeListSection(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  eyebrow_ = new HomeEyebrowRow(theme, this);
  column_->addWidget(eyebrow_);
  column_->addSpacing(kEyebrowGap);
}

// The new list must hold fresh widgets: a row that is also in the old list would be scheduled for
// deletion and then shown again.
void HomeListSection::setRows(const QList<QWidget*>& rows) {
  for (QWidget* row : std::as_const(rows_)) {
    column_->removeWidget(row);
    row->hide();
    // Deletion waits for the event loop, because the rebuild may have been started by the tap
    // handler of one of these rows, which must live until that handler returns.
    row->deleteLater();
  }
  rows_ = rows;
  for (QWidget* row : rows_) {
    row->setParent(this);
    column_->addWidget(row);
    // Changing a widget's parent hides it in Qt, so each row has to be shown explicitly.
    row->show();
  }
}

// ---- shortcut row

HomeShortcutRow::HomeShortcutRow(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {
  caps_ = new KeyCapGroup(theme, {}, KeyCapStyle::hero, QStringLiteral("+"), this);
  // The caps lie on top of the row; without this they would take the hover and press events meant
  // for it.
  caps_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setPressedScale(1);
}

const QStringList& HomeShortcutRow::keys() const {
  return caps_->keys();
}

void HomeShortcutRow::setContent(const QString& description, const QStringList& keys,
                                 qreal minKeyWidth) {
  if (description == description_ && keys == caps_->keys() && minKeyWidth == minKeyWidth_)
    return;
  description_ = description;
  minKeyWidth_ = minKeyWidth;
  setSemanticLabel(description);
  caps_->setKeys(keys);
  caps_->setVisible(!keys.isEmpty());
  updateGeometry();
  // New keys can change the size of the caps while the row keeps its own, in which case Qt sends
  // no resize event. The caps are therefore placed directly.
  resizeEvent(nullptr);
  update();
}

// A minimum key width reserves the key area even when there are no keys, so the description still
// lines up with rows that have some.
bool HomeShortcutRow::showsKeys() const {
  return !caps_->keys().isEmpty() || minKeyWidth_ > 0;
}

qreal HomeShortcutRow::keyAreaWidth() const {
  return showsKeys() ? std::max(minKeyWidth_, KeyCapGroup::heroWidth(theme(), caps_->keys())) : 0;
}

// Static, so a caller can measure a row before it exists. The sum must agree with keyAreaWidth and
// descriptionLeft: with a minimum of 60 and caps of 45, the description starts at 60 + 12 = 72.
qreal HomeShortcutRow::naturalWidth(const Theme& theme, const QString& description,
                                    const QStringList& keys, qreal minKeyWidth) {
  qreal width = textAdvance(homeFont(theme, kDescriptionPoints), description);
  if (!keys.isEmpty() || minKeyWidth > 0)
    width += kKeyGap + std::max(minKeyWidth, KeyCapGroup::heroWidth(theme, keys));
  return width;
}

qreal HomeShortcutRow::descriptionLeft() const {
  return showsKeys() ? keyAreaWidth() + kKeyGap : 0;
}

TextBlock HomeShortcutRow::descriptionBlock(const QColor& color) const {
  return TextBlock(description_, homeFont(theme(), kDescriptionPoints), color,
                   theme().textPixels(kDescriptionPoints) * kDescriptionLineHeight);
}

qreal HomeShortcutRow::longestWordWidth() const {
  // The description wraps between words (between characters in Chinese), never inside one.
  const QFont font = homeFont(theme(), kDescriptionPoints);
  // Line boundaries are the places where wrapping is allowed. "Open the window" gives "Open ",
  // "the " and "window"; an empty description gives no piece and a width of 0.
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, description_);
  qreal longest = 0;
  qsizetype from = 0;
  while (breaks.toNextBoundary() != -1) {
    const qsizetype to = breaks.position();
    // The space that ends a piece is trimmed, as it needs no room at the end of a line.
    longest = std::max(longest, textAdvance(font, description_.mid(from, to - from).trimmed()));
    from = to;
  }
  return std::ceil(longest);
}

QSize HomeShortcutRow::sizeHint() const {
  const qreal width = naturalWidth(theme(), description_, caps_->keys(), minKeyWidth_);
  return QSize(int(std::ceil(width)), heightForWidth(int(std::ceil(width))));
}

QSize HomeShortcutRow::minimumSizeHint() const {
  // A description squeezed narrower than a short line would stand a word or two per line.
  const qreal natural = textAdvance(homeFont(theme(), kDescriptionPoints), description_);
  // With a longest word of 70, a description of 300 may shrink to 160, while one of 90 keeps its
  // 90. A single word of 200 holds the minimum at 200.
  const qreal narrowest = std::max(longestWordWidth(), std::min(natural, kMinDescriptionWidth));
  return QSize(int(std::ceil(descriptionLeft() + narrowest)), caps_->sizeHint().height());
}

// Layouts call heightForWidth only when this is true; otherwise a wrapped description would get
// the height of the size hint.
bool HomeShortcutRow::hasHeightForWidth() const {
  return true;
}

int HomeShortcutRow::heightForWidth(int width) const {
  // The colour has no effect on measuring, so an empty one will do. The text width is kept at 1 or
  // more for rows narrower than their key area.
  const qreal text =
      descriptionBlock(QColor()).sizeFor(std::max<qreal>(width - descriptionLeft(), 1)).height();
  return int(std::ceil(std::max<qreal>(caps_->sizeHint().height(), text)));
}

void HomeShortcutRow::resizeEvent(QResizeEvent* event) {
  // setContent calls this with null just to place the caps, so there may be no event to pass on.
  if (event)
    HoverPressable::resizeEvent(event);
  // The caps stand at the top, beside the description's first line.
  const QSize capSize = caps_->sizeHint();
  caps_->setGeometry(0, 0, capSize.width(), capSize.height());
}

void HomeShortcutRow::paintContent(QPainter& painter, State state) {
  const qreal x = descriptionLeft();
  // A row without a tap handler stays muted even under the pointer.
  const QColor color = !hasTapHandler() ? colors().heroInkMuted
                       : state.hovered  ? colors().heroInk
                                        : colors().heroInkSecondary;
  const TextBlock block = descriptionBlock(color);
  const qreal textWidth = std::max<qreal>(width() - x, 0);
  // One line stands in the middle of the caps; more lines start beside them.
  const qreal textHeight = block.sizeFor(textWidth).height();
  // With caps 24 high, a line of 17 starts at 3.5; two lines of 34 would give -5, which is raised
  // to 0.
  const qreal top = std::max<qreal>(0, (caps_->sizeHint().height() - textHeight) / 2);
  block.paint(painter, QRectF(x, top, textWidth, height() - top));
}

// ---- statistic

HomeStatItem::HomeStatItem(const Theme& theme, QWidget* parent) : ThemedWidget(theme, parent) {}

void HomeStatItem::setTexts(const QString& label, const QString& value, const QString& unit) {
  if (label == label_ && value == value_ && unit == unit_)
    return;
  label_ = label;
  value_ = value;
  unit_ = unit;
  setAccessibleName(label + u' ' + value + u' ' + unit);
  update();
}

QSize HomeStatItem::sizeHint() const {
  const qreal height = lineOf(theme().font(OrvaneTextRole::heroEyebrow)) + kLabelGap +
                       lineOf(theme().font(OrvaneTextRole::statNumber));
  return QSize(136, int(std::ceil(height)));
}

void HomeStatItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont labelFont = theme().font(OrvaneTextRole::heroEyebrow);
  const QFont valueFont = theme().font(OrvaneTextRole::statNumber);
  const QFont unitFont = theme().font(OrvaneTextRole::heroMeta);
  const qreal labelHeight = lineOf(labelFont);
  drawElidedLine(painter, QRectF(0, 0, width(), labelHeight), label_.toUpper(), labelFont,
                 colors().heroInkMuted);
  const qreal top = labelHeight + kLabelGap;
  const qreal valueHeight = lineOf(valueFont);
  const qreal valueWidth = std::min<qreal>(textAdvance(valueFont, value_), width());
  drawElidedLine(painter, QRectF(0, top, valueWidth, valueHeight), value_, valueFont,
                 colors().heroInk);
  // The unit on the value's baseline.
  const qreal baseline = top + QFontMetricsF(valueFont).ascent();
  const QFontMetricsF unitMetrics(unitFont);
  const qreal unitX = valueWidth + kUnitGap;
  // The unit gets only what the value leaves. At a width of 136, a value of 60 puts it at 65 with
  // 71 pixels to fill; a value that takes the full width drops it.
  if (unitX < width()) {
    painter.setFont(unitFont);
    painter.setPen(colors().heroInkTertiary);
    // Drawing at a point puts the text's baseline there, so the smaller unit font lines up with
    // the large value.
    painter.drawText(QPointF(unitX, baseline),
                     unitMetrics.elidedText(unit_, Qt::ElideRight, width() - unitX));
  }
}

}  // namespace orvane

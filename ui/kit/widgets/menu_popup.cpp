/*
 * Lays out, paints and runs a popup list whose rows are drawn directly instead of being child
 * widgets. The constructor sizes the window from the rows, and rowRect() walks the same heights,
 * so painting and hit testing agree. Mouse and arrow keys move one shared highlight, and a release
 * or Return goes through choose(), which stores the index and closes. The result is sent from
 * hideEvent(), so a choice, Escape and a press outside all report along one path.
 */
#include "ui/kit/widgets/menu_popup.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/text_block.h"
#include "ui/kit/widgets/window_translucency.h"

namespace orvane {
namespace {

constexpr qreal kCheckSlot = 12;
constexpr qreal kCheckGap = 8;
constexpr qreal kRowPaddingX = 10;
constexpr qreal kRadius = 12;
constexpr qreal kHighlightRadius = 8;

const TextSpec kLabelStyle{FontFamily::system, 14, 400, 1.2, 0, false};

TextSpec labelStyle(const MenuRowSpec& row) {
  return row.keyCapStyle ? textSpec(OrvaneTextRole::keycapSetting) : kLabelStyle;
}

// Elevation 12 in the shadow tint.
BoxShadow elevationShadow(const OrvaneColors& colors) {
  return BoxShadow{QPointF(0, 6), 24, 0, colors.shadowTint};
}

}  // namespace

MenuPopup::MenuPopup(const Theme& theme, QList<MenuRowSpec> rows, QWidget* parent)
    : ThemedWidget(theme, parent),
      translucent_(translucentWindowsComposited()),
      rows_(std::move(rows)) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  // Without a compositor the shadow's transparent margin would show black: the popup is then
  // its opaque rounded surface alone.
  if (translucent_)
    setAttribute(Qt::WA_TranslucentBackground);
  // A press outside closes the popup and goes no further (the button must not reopen it).
  setAttribute(Qt::WA_NoMouseReplay);
  // Closing also deletes the popup, so its pointer must not be kept for use after closedWith.
  setAttribute(Qt::WA_DeleteOnClose);
  // Without tracking, move events come only while a button is held, and plain hovering would
  // highlight nothing.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Separators get an entry too, so that a row index is also an index into highlight_.
  for (int i = 0; i < rows_.size(); ++i)
    highlight_.append(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve()));
  // The widest label decides, but never below kMinWidth. A label of 170.3 needs ceil(20 + 12 + 8 +
  // 170.3) = 211, plus 12 of padding, so 223; one of 90.3 needs only 143 and gets 200.
  int width = kMinWidth;
  for (const MenuRowSpec& row : rows_) {
    if (!row.separator)
      width = std::max(width, int(std::ceil(2 * kRowPaddingX + kCheckSlot + kCheckGap +
                                            textAdvance(theme.font(labelStyle(row)), row.label))) +
                                  2 * kPadding);
  }
  // Must add up the same heights as rowRect(). Three options and a separator give 12 + 3 * 34 + 13
  // = 127.
  int height = 2 * kPadding;
  for (const MenuRowSpec& row : rows_)
    height += row.separator ? kSeparatorHeight : kRowHeight;
  resize(QSize(width, height).grownBy(shadowMargins()));
  if (!translucent_) {
    setMask(QRegion(continuousRectPath(QRectF(rect()), kRadius).toFillPolygon().toPolygon()));
  }
}

QMargins MenuPopup::shadowMargins() const {
  if (!translucent_)
    return {};
  const QMarginsF extent = ShadowCache::extent(elevationShadow(colors()));
  // Rounded up, because a truncated margin would cut off the edge of the shadow.
  return QMargins(int(std::ceil(extent.left())), int(std::ceil(extent.top())),
                  int(std::ceil(extent.right())), int(std::ceil(extent.bottom())));
}

QRect MenuPopup::surfaceRect() const {
  return rect().marginsRemoved(shadowMargins());
}

void MenuPopup::popupAt(QPoint anchor) {
  move(anchor - QPoint(shadowMargins().left(), shadowMargins().top()));
  show();
  setFocus(Qt::PopupFocusReason);
}

// Adds up the heights of the rows before the index. An index outside the list gives an empty
// rectangle, which contains no point.
QRect MenuPopup::rowRect(int index) const {
  const QRect surface = surfaceRect();
  int y = surface.top() + kPadding;
  for (int i = 0; i < rows_.size(); ++i) {
    const int height = rows_[i].separator ? kSeparatorHeight : kRowHeight;
    if (i == index)
      return QRect(surface.left() + kPadding, y, surface.width() - 2 * kPadding, height);
    y += height;
  }
  return {};
}

std::optional<int> MenuPopup::optionAt(QPoint position) const {
  for (int i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].separator && rows_[i].enabled && rowRect(i).contains(position))
      return i;
  }
  return std::nullopt;
}

void MenuPopup::setHighlighted(std::optional<int> index) {
  if (index == highlighted_)
    return;
  // Each row has its own animated value, so the old row can fade out while the new one fades in.
  if (highlighted_)
    highlight_[*highlighted_]->animateTo(0);
  highlighted_ = index;
  if (highlighted_)
    highlight_[*highlighted_]->animateTo(1);
}

void MenuPopup::choose(int index) {
  // Must be set before close(), because closing hides the popup and hideEvent() reads chosen_.
  chosen_ = index;
  close();
}

void MenuPopup::mouseMoveEvent(QMouseEvent* event) {
  // Over a separator, a disabled row or the padding this is no option, which clears the highlight.
  setHighlighted(optionAt(event->position().toPoint()));
}

void MenuPopup::leaveEvent(QEvent*) {
  setHighlighted(std::nullopt);
}

void MenuPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  if (const std::optional<int> option = optionAt(event->position().toPoint()))
    choose(*option);
}

// Collects the enabled options first, so a step jumps over separators and disabled rows.
void MenuPopup::moveHighlight(int step) {
  QList<int> options;
  for (int i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].separator && rows_[i].enabled)
      options.append(i);
  }
  if (options.isEmpty())
    return;
  qsizetype at = highlighted_ ? options.indexOf(*highlighted_) : -1;
  // With nothing highlighted, Down starts at the first option and Up at the last. Otherwise the
  // step wraps, and adding the size keeps the left side of the modulo from going negative: with 4
  // options, Up from 0 gives (0 - 1 + 4) % 4 = 3.
  at = at < 0 ? (step > 0 ? 0 : options.size() - 1) : (at + step + options.size()) % options.size();
  setHighlighted(options[at]);
}

void MenuPopup::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // chosen_ is still empty here, so closedWith reports no choice.
      close();
      return;
    case Qt::Key_Down:
      moveHighlight(1);
      return;
    case Qt::Key_Up:
      moveHighlight(-1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (highlighted_)
        choose(*highlighted_);
      return;
    default:
      ThemedWidget::keyPressEvent(event);
  }
}

void MenuPopup::hideEvent(QHideEvent* event) {
  ThemedWidget::hideEvent(event);
  // A widget can be hidden more than once, and the listener must hear of one closing only.
  if (reported_)
    return;
  reported_ = true;
  emit closedWith(chosen_);
}

void MenuPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = colors();
  BoxStyle surface{c.panel, kRadius, true, c.line, 1, {}};
  if (translucent_)
    surface.shadows.append(elevationShadow(c));
  theme().paintBox(painter, QRectF(surfaceRect()), surface);
  for (int i = 0; i < rows_.size(); ++i) {
    const MenuRowSpec& row = rows_[i];
    const QRectF box(rowRect(i));
    if (row.separator) {
      // A 13 pixel row has its centre at 6.5, so taking off 0.5 puts the line on a whole pixel,
      // where it stays sharp.
      painter.fillRect(QRectF(box.left() + 4, box.center().y() - 0.5, box.width() - 8, 1),
                       c.hairline);
      continue;
    }
    const qreal highlight = row.enabled ? highlight_[i]->value() : 0;
    if (highlight > 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(withAlphaF(c.sunken, highlight));
      painter.drawRoundedRect(box, kHighlightRadius, kHighlightRadius);
    }
    const QColor ink = row.enabled ? c.inkSecondary : c.inkMuted;
    // The slot is reserved in unmarked rows as well, which keeps the labels aligned.
    const QRectF check(box.left() + kRowPaddingX, box.center().y() - kCheckSlot / 2, kCheckSlot,
                       kCheckSlot);
    if (row.marked)
      theme().symbols().paint(painter, check, QStringLiteral("checkmark"), kCheckSlot, ink,
                              SymbolWeight::semibold);
    const TextSpec style = labelStyle(row);
    const qreal lineHeight =
        std::max(theme().lineHeight(style), theme().textPixels(style.size) * 1.25);
    const qreal left = check.right() + kCheckGap;
    drawElidedLine(painter,
                   QRectF(left, box.center().y() - lineHeight / 2,
                          box.right() - kRowPaddingX - left, lineHeight),
                   row.label, theme().font(style), ink);
  }
}

}  // namespace orvane

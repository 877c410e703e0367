/*
 * Shows one page as a card above a scrim that covers the layer. SheetLayer::arrange() takes the
 * page's size hint, asks placeSheet() for the geometry and moves the card, or a scroll area around
 * it. It runs on a resize, on steps of the entry animation and when the card reports that its page
 * wants another size, so it has to work when repeated. Presses on the card stop there, and a left
 * click on the scrim calls the dismiss callback.
 */
#include "ui/kit/widgets/sheet_layer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/widget_opacity.h"

namespace orvane {

SheetCard::SheetCard(const Theme& theme, QWidget* page, QWidget* parent)
    : ThemedWidget(theme, parent), page_(page) {
  page_->setParent(this);
  page_->show();
}

bool SheetCard::event(QEvent* event) {
  // A child's updateGeometry() reaches a parent without a layout as a layout request.
  if (event->type() == QEvent::LayoutRequest)
    emit pageHintChanged();
  return ThemedWidget::event(event);
}

void SheetCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  BoxStyle style = sheetDecoration(colors());
  style.radius = kRadius;
  style.continuous = true;
  style.shadows.clear();  // the barrier beneath is the sheet's depth
  theme().paintBox(painter, QRectF(rect()), style);
}

void SheetCard::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  page_->setGeometry(rect());
  // The page is a child widget and would paint over the card's rounded corners, so it is masked to
  // the same outline, rebuilt for the new size.
  page_->setMask(QRegion(continuousRectPath(QRectF(rect()), kRadius).toFillPolygon().toPolygon()));
}

void SheetCard::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void SheetCard::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}

SheetLayer::SheetLayer(const Theme& theme, SheetKind kind, QWidget* page,
                       std::function<void()> onDismiss, int topInset, QWidget* parent)
    : ThemedWidget(theme, parent),
      kind_(kind),
      onDismiss_(std::move(onDismiss)),
      topInset_(topInset),
      card_(new SheetCard(theme, page)),
      barrier_(new AnimatedValue(this, 0, kBarrierFadeMs, QEasingCurve(QEasingCurve::Linear))),
      entry_(new AnimatedValue(this, 0, kCardEntryMs, cubicCurve(0.16, 1, 0.3, 1))) {
  setObjectName(QString::fromLatin1(sheetSpec(kind).key) + QStringLiteral("-layer"));
  card_->setObjectName(QString::fromLatin1(sheetSpec(kind).key));
  card_->setParent(this);
  connect(entry_, &AnimatedValue::valueChanged, this, [this](qreal progress) {
    setWidgetOpacity(*card_, progress);
    arrange();
  });
  // The opacity otherwise changes with the entry value, so the card is made transparent here
  // before the first step.
  setWidgetOpacity(*card_, 0);
  // A growing sheet follows its content: rows added while it shows make it taller.
  connect(card_, &SheetCard::pageHintChanged, this, [this] { arrange(); });
}

void SheetLayer::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // The sheet enters once, when it first shows (a hidden widget would jump to the end).
  if (entered_)
    return;
  entered_ = true;
  barrier_->animateTo(1);
  entry_->animateTo(1);
}

qreal SheetLayer::entryProgress() const {
  return entry_->value();
}

void SheetLayer::arrange() {
  placement_ = placeSheet(size(), sheetSpec(kind_), topInset_, card_->page()->sizeHint());
  // The card starts 10 pixels low and rises into place: at an entry value of 0.5 the offset is 5,
  // at 1 it is 0.
  const int rise = int(std::lround(kCardRise * (1 - entry_->value())));
  QWidget* frame = card_;
  if (placement_.scrolls) {
    if (!scroll_) {
      scroll_ = new QScrollArea(this);
      scroll_->setObjectName(QStringLiteral("sheet-scroll"));
      scroll_->setFrameShape(QFrame::NoFrame);
      scroll_->setAutoFillBackground(false);
      scroll_->viewport()->setAutoFillBackground(false);
      scroll_->setWidgetResizable(false);
      scroll_->setWidget(card_);
      scroll_->show();
    }
    frame = scroll_;
    // The scroll area does not resize its widget, so the card gets its full size here, while the
    // frame below places the scroll area.
    card_->resize(placement_.card);
  } else if (scroll_) {
    // Taking the card out first keeps it from being deleted with the scroll area. A reparented
    // widget is hidden, hence the show().
    card_ = static_cast<SheetCard*>(scroll_->takeWidget());
    card_->setParent(this);
    card_->show();
    // A layout request in the card can lead here, so the scroll area is deleted later, from the
    // event loop.
    scroll_->deleteLater();
    scroll_ = nullptr;
    frame = card_;
  }
  frame->setGeometry(placement_.frame.translated(0, rise));
}

void SheetLayer::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  arrange();
}

void SheetLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), withAlphaF(colors().scrim, barrier_->value()));
}

void SheetLayer::mousePressEvent(QMouseEvent* event) {
  // Only presses on the barrier reach here: the card and its page take their own.
  pressedOnBarrier_ = event->button() == Qt::LeftButton;
  event->accept();
}

void SheetLayer::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs a left press and a left release on the layer; a release outside its rectangle
  // cancels it.
  const bool tap = pressedOnBarrier_ && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint());
  pressedOnBarrier_ = false;
  event->accept();
  if (tap && onDismiss_)
    onDismiss_();
}

}  // namespace orvane

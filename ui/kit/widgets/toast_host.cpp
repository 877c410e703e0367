/*
 * Stacks toast cards and keeps their shadows in a separate sibling layer. setToasts() matches the
 * wanted list against the present cards by id, reuses those it finds, creates the others and
 * retires the dropped ones. arrange() then places the cards, cuts the host's mask to them and
 * refreshes the shadow layer; it also runs on resize, on a language change and at each entry step.
 * The layer reads geometry and progress back from the host when it paints, so it must not outlive
 * the host.
 */
#include "ui/kit/widgets/toast_host.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/toast_card.h"

namespace orvane {

// The cards' shadows, painted under the host (a sibling that takes no clicks), so that the
// host itself can be exactly as large as its cards.
class ToastShadowLayer : public ThemedWidget {
 public:
  ToastShadowLayer(const Theme& theme, ToastHost& host, QWidget* parent)
      : ThemedWidget(theme, parent), host_(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  // Fractional extents are rounded up so that the layer does not cut off a shadow's edge: 12.3
  // becomes 13.
  QMargins margins() const {
    const QMarginsF extent = ShadowCache::extent(colors().toastShadow());
    return QMargins(int(std::ceil(extent.left())), int(std::ceil(extent.top())),
                    int(std::ceil(extent.right())), int(std::ceil(extent.bottom())));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const BoxStyle surface = toastDecoration(colors());
    // Card positions are relative to the host, but painting is relative to this layer, which
    // starts further up and left by its margins. With a left margin of 20 and a top margin of 15
    // the origin is (20, 15).
    const QPoint origin = host_.geometry().topLeft() - geometry().topLeft();
    for (ToastCard* card : host_.cards()) {
      if (!card->isVisible())
        continue;
      painter.setOpacity(card->entryProgress());
      // The box itself is transparent, since the card paints its own surface; only the shadow is
      // wanted here.
      for (const BoxShadow& shadow : surface.shadows)
        theme().paintBox(painter, QRectF(card->geometry().translated(origin)),
                         BoxStyle{Qt::transparent, surface.radius, true, {}, 0, {shadow}});
    }
  }

 private:
  ToastHost& host_;
};

ToastHost::ToastHost(const Theme& theme, const AppL10n& l10n,
                     std::function<void(const QString&)> onDismiss, QWidget* parent)
    : ThemedWidget(theme, parent), l10n_(l10n), onDismiss_(std::move(onDismiss)) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  updateShadowLayer();
}

ToastHost::~ToastHost() {
  // The layer is a child of the host's parent, so Qt does not delete it along with the host. If
  // the parent has already deleted it, the QPointer is null and this does nothing.
  delete shadows_.data();
}

ToastCard* ToastHost::card(const QString& toastId) const {
  for (ToastCard* card : cards_) {
    if (card->toast().id == toastId)
      return card;
  }
  return nullptr;
}

void ToastHost::setToasts(const QList<ToastItem>& toasts) {
  QList<ToastCard*> next;
  for (const ToastItem& toast : toasts) {
    ToastCard* existing = card(toast.id);
    if (existing) {
      // A known id keeps its card as it is; the texts of the new item are not applied to it.
      next.append(existing);
      continue;
    }
    const QString id = toast.id;
    auto* created = new ToastCard(
        theme(), toast, l10n_,
        [this, id] {
          if (onDismiss_)
            onDismiss_(id);
        },
        this);
    connect(created, &ToastCard::entryProgressChanged, this, [this] { arrange(); });
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it has to
    // be shown explicitly.
    created->show();
    next.append(created);
  }
  // Removed cards go without an animation. They may be running their own handler (a close or
  // action that led here), so they are deleted later.
  for (ToastCard* old : cards_) {
    if (!next.contains(old)) {
      old->hide();
      old->deleteLater();
    }
  }
  // Replaced only now, because card() and the loop above still work on the old list.
  cards_ = next;
  setAttribute(Qt::WA_TransparentForMouseEvents, cards_.isEmpty());
  updateGeometry();
  arrange();
}

void ToastHost::setL10n(const AppL10n& l10n) {
  l10n_ = l10n;
  for (ToastCard* card : cards_)
    card->setL10n(l10n);
  updateGeometry();
  arrange();
}

QSize ToastHost::sizeHint() const {
  int width = 0;
  int height = 0;
  for (ToastCard* card : cards_) {
    const QSize size = card->sizeHint();
    width = std::max(width, size.width());
    // The gap is added before each card but the first: heights of 40 and 60 give 40 + 8 + 60 =
    // 108.
    height += size.height() + (height > 0 ? kGap : 0);
  }
  return QSize(width, height);
}

void ToastHost::resizeEvent(QResizeEvent*) {
  arrange();
}

bool ToastHost::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
      // Qt does not move, hide or restack a sibling together with the host, so the layer is
      // brought back in line after these events.
      updateShadowLayer();
      break;
    default:
      break;
  }
  return ThemedWidget::event(event);
}

void ToastHost::arrange() {
  QRegion cardsRegion;
  int y = 0;
  for (ToastCard* card : cards_) {
    const int width = std::min(this->width(), card->sizeHint().width());
    const int height = card->heightForWidth(width);
    // Entering cards slide up from 20 % of their height below their place.
    const int slide = int(std::lround((1 - card->entryProgress()) * 0.2 * height));
    // A card 50 pixels high is shifted by 10 at progress 0, by 5 at 0.5 and by 0 at 1. The shift
    // is left out of y, so the cards below do not move with it.
    const QRect place((this->width() - width) / 2, y + slide, width, height);
    card->setGeometry(place);
    cardsRegion += place;
    y += height + kGap;
  }
  // Clicks beside and between the cards reach the page beneath.
  if (cards_.isEmpty())
    clearMask();
  else
    setMask(cardsRegion);
  updateShadowLayer();
}

void ToastHost::updateShadowLayer() {
  QWidget* parent = parentWidget();
  if (!parent) {
    delete shadows_.data();
    return;
  }
  // After a change of parent the old layer is no longer a sibling, which stackUnder() needs, so a
  // new one is made.
  if (!shadows_ || shadows_->parentWidget() != parent) {
    delete shadows_.data();
    shadows_ = new ToastShadowLayer(theme(), *this, parent);
  }
  shadows_->setGeometry(geometry().marginsAdded(shadows_->margins()));
  shadows_->setVisible(isVisible() && !cards_.isEmpty());
  shadows_->stackUnder(this);
  shadows_->update();
}

}  // namespace orvane

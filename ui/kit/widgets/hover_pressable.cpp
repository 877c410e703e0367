/*
 * Turns mouse and accessibility input into a shown state and a tap. hovered_ and pressed_ hold the
 * raw flags, state() hides them while the control is disabled, and publish reports only changes in
 * what is shown. A tap handler is what enables the control, so setOnTap drives the cursor and the
 * state through changeEvent. Mouse release and the accessible press action both end in activate.
 */
#include "ui/kit/widgets/hover_pressable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace orvane {
namespace {

// A pressable is one accessible button whose press action runs its tap handler.
class PressableAccessible : public QAccessibleWidget {
 public:
  explicit PressableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QStringList actionNames() const override {
    if (!widget()->isEnabled())
      return {};
    return {pressAction()};
  }
  void doAction(const QString& actionName) override {
    // The cast holds because the factory below creates this object only for a HoverPressable.
    if (actionName == pressAction() && widget()->isEnabled())
      static_cast<HoverPressable*>(widget())->activate();
  }
};

QAccessibleInterface* pressableAccessibleFactory(const QString&, QObject* object) {
  auto* pressable = qobject_cast<HoverPressable*>(object);
  // Null for other classes lets Qt try its other factories.
  return pressable ? new PressableAccessible(pressable) : nullptr;
}

void installAccessibleFactoryOnce() {
  static const bool installed = [] {
    QAccessible::installFactory(pressableAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace

HoverPressable::HoverPressable(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent),
      scale_(new AnimatedValue(this, 1.0, kPressScaleMs, QEasingCurve(QEasingCurve::InOutCubic))) {
  installAccessibleFactoryOnce();
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  // No handler is set yet, so the control starts disabled. This can send a change event during
  // construction, which needs scale_ to exist already.
  applyEnabled();
}

void HoverPressable::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  applyEnabled();
}

void HoverPressable::setPressedScale(qreal scale) {
  pressedScale_ = scale;
}

void HoverPressable::setTapCursor(const QCursor& cursor) {
  cursor_ = cursor;
  applyEnabled();
}

void HoverPressable::setSemanticLabel(const QString& label) {
  setAccessibleName(label);
}

HoverPressable::State HoverPressable::state() const {
  if (!isEnabled())
    return {};
  return {hovered_, pressed_};
}

// Checks the conditions itself because callers can reach it without a mouse press.
void HoverPressable::activate() {
  if (!isEnabled() || !onTap_)
    return;
  // The handler may replace or delete this control's inputs: call a copy.
  const std::function<void()> onTap = onTap_;
  onTap();
}

void HoverPressable::paintContent(QPainter&, State) {}

void HoverPressable::onStateChanged(State) {
  update();
}

void HoverPressable::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const qreal scale = scale_->value();
  if (scale != 1.0) {
    const QPointF centre = QRectF(rect()).center();
    // Scales about the centre: at 0.97 a control 100 wide is painted from 1.5 to 98.5.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
  }
  paintContent(painter, state());
}

void HoverPressable::enterEvent(QEnterEvent* event) {
  setHovered(true);
  ThemedWidget::enterEvent(event);
}

void HoverPressable::leaveEvent(QEvent* event) {
  setHovered(false);
  ThemedWidget::leaveEvent(event);
}

void HoverPressable::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    // An ignored press travels on to the parent widget.
    event->ignore();
    return;
  }
  setPressed(true);
  event->accept();
}

void HoverPressable::mouseMoveEvent(QMouseEvent* event) {
  // Dragging off the control cancels the tap.
  if (pressed_ && !rect().contains(event->position().toPoint()))
    setPressed(false);
  event->accept();
}

void HoverPressable::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Must be read before setPressed clears pressed_.
  const bool completed = pressed_ && rect().contains(event->position().toPoint());
  setPressed(false);
  event->accept();
  // Runs last, so no member is used here after a handler that may change or remove the control.
  if (completed)
    activate();
}

void HoverPressable::changeEvent(QEvent* event) {
  ThemedWidget::changeEvent(event);
  if (event->type() != QEvent::EnabledChange)
    return;
  // Enabled state also follows the parents: a disabled row disables its controls.
  if (!isEnabled())
    pressed_ = false;
  updateCursor();
  scale_->animateTo(state().pressed ? pressedScale_ : 1.0);
  // Reported without comparing: isEnabled() has already changed, so the earlier shown state can no
  // longer be computed.
  onStateChanged(state());
  emit stateChanged(state());
}

void HoverPressable::setHovered(bool hovered) {
  if (hovered == hovered_)
    return;
  // Taken before the flag changes, for publish to compare. While disabled both states are empty,
  // so the flag changes silently.
  const State before = state();
  hovered_ = hovered;
  publish(before);
}

void HoverPressable::setPressed(bool pressed) {
  if (pressed == pressed_)
    return;
  const State before = state();
  pressed_ = pressed;
  scale_->animateTo(state().pressed ? pressedScale_ : 1.0);
  publish(before);
}

void HoverPressable::publish(State before) {
  const State now = state();
  if (now == before)
    return;
  onStateChanged(now);
  emit stateChanged(now);
}

void HoverPressable::applyEnabled() {
  // Sends a change event only if the enabled state really changes, so the cursor is also updated
  // directly for a new cursor on an enabled control.
  setEnabled(bool(onTap_));
  updateCursor();
}

void HoverPressable::updateCursor() {
  if (isEnabled())
    setCursor(cursor_);
  else
    unsetCursor();
}

}  // namespace orvane

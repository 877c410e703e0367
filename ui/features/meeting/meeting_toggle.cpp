/*
 * Implements an on/off switch whose value is set from outside: a tap only passes the negated value
 * to the callback, and the pill moves when setValue is called. setValue starts the pill's
 * animation and tells assistive tools of the change; the accessible object reads the value and its
 * text back from the widget when asked.
 */
#include "ui/features/meeting/meeting_toggle.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/redesign_toggle_pill.h"

namespace orvane {

namespace {

class ToggleAccessible : public QAccessibleWidget {
 public:
  explicit ToggleAccessible(MeetingToggle* toggle)
      : QAccessibleWidget(toggle, QAccessible::Button) {}

  QAccessible::State state() const override {
    // The button role alone carries no on/off state, so checkable and checked are added to the
    // base flags.
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = toggle()->value();
    return state;
  }
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value)
      return toggle()->valueText();
    return QAccessibleWidget::text(type);
  }
  // Toggle and press do the same thing; a disabled switch offers neither and ignores both.
  QStringList actionNames() const override {
    if (!widget()->isEnabled())
      return {};
    return {toggleAction(), pressAction()};
  }
  void doAction(const QString& actionName) override {
    if ((actionName == toggleAction() || actionName == pressAction()) && widget()->isEnabled())
      toggle()->activate();
  }

 private:
  MeetingToggle* toggle() const { return static_cast<MeetingToggle*>(widget()); }
};

QAccessibleInterface* toggleAccessibleFactory(const QString&, QObject* object) {
  auto* toggle = qobject_cast<MeetingToggle*>(object);
  // Null for other objects lets Qt go on to the remaining factories.
  return toggle ? new ToggleAccessible(toggle) : nullptr;
}

}  // namespace

MeetingToggle::MeetingToggle(const Theme& theme, std::function<void(bool)> onChanged,
                             QWidget* parent)
    : HoverPressable(theme, parent),
      onChanged_(std::move(onChanged)),
      position_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  // Asked before the pressable's factory, which was installed earlier.
  static const bool installed = [] {
    QAccessible::installFactory(toggleAccessibleFactory);
    return true;
  }();
  Q_UNUSED(installed);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setTapCursor(Qt::PointingHandCursor);
  setOnTap([this] {
    if (onChanged_)
      onChanged_(!value_);
  });
}

void MeetingToggle::setValue(bool value) {
  // An unchanged value neither restarts the animation nor announces a change.
  if (value == value_)
    return;
  value_ = value;
  position_->animateTo(value ? 1 : 0);
  QAccessible::State changed;
  // In this event the flags name which states changed, not their new values, so checked is set
  // when turning off too.
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

void MeetingToggle::setSemantics(const QString& label, const QString& onText,
                                 const QString& offText) {
  setSemanticLabel(label);
  onText_ = onText;
  offText_ = offText;
}

void MeetingToggle::paintContent(QPainter& painter, State) {
  RedesignTogglePill::paintPill(painter, theme(), QPointF(0, 0), position_->value());
}

}  // namespace orvane

/*
 * Wraps a toggle pill in a pressable that reports the wanted value instead of changing itself. The
 * setters for the value and the enabled flag store a change and call apply, which brings the pill,
 * the tap handler, the opacity and the accessible description in line with both.
 */
#include "ui/features/settings/consent_switch.h"

#include <QHBoxLayout>

#include "ui/kit/widgets/redesign_toggle_pill.h"
#include "ui/kit/widgets/widget_opacity.h"

namespace orvane {

ConsentSwitch::ConsentSwitch(const Theme& theme, bool value, bool enabled,
                             std::function<void(bool)> onChange, const QString& label,
                             QWidget* parent)
    : HoverPressable(theme, parent),
      value_(value),
      enabled_(enabled),
      onChange_(std::move(onChange)),
      pill_(new RedesignTogglePill(theme, value)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(pill_);
  // The pill only draws; presses belong to the switch.
  pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setSemanticLabel(label);
  // The setters return early on an unchanged value, so the first state has to be applied here.
  apply();
}

void ConsentSwitch::setValue(bool value) {
  if (value == value_)
    return;
  value_ = value;
  apply();
}

void ConsentSwitch::setSwitchEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  apply();
}

void ConsentSwitch::setLabel(const QString& label) {
  setSemanticLabel(label);
}

QSize ConsentSwitch::sizeHint() const {
  return pill_->sizeHint();
}

void ConsentSwitch::apply() {
  pill_->setValue(value_);
  // The handler reads value_ at the time of the press: after setValue(true) a press asks for
  // false, and further presses ask for false again until the owner sets a new value.
  if (enabled_ && onChange_)
    setOnTap([this] { onChange_(!value_); });
  else
    setOnTap({});
  setWidgetOpacity(*this, enabled_ ? 1.0 : kDisabledOpacity);
  // Read out with the label: the switch's value.
  setAccessibleDescription(value_ ? QStringLiteral("on") : QStringLiteral("off"));
}

}  // namespace orvane

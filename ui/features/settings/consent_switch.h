#pragma once

#include <functional>

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

class RedesignTogglePill;

// An on/off switch that does not flip by itself: a press asks for the opposite value and the
// switch shows the new value only once its owner sets it. Dimmed to half while disabled, when a
// press does nothing.
class ConsentSwitch : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr qreal kDisabledOpacity = 0.5;

  ConsentSwitch(const Theme& theme, bool value, bool enabled, std::function<void(bool)> onChange,
                const QString& label, QWidget* parent = nullptr);

  void setValue(bool value);
  void setSwitchEnabled(bool enabled);
  void setLabel(const QString& label);
  bool value() const { return value_; }
  bool isSwitchEnabled() const { return enabled_; }
  RedesignTogglePill* pill() const { return pill_; }

  QSize sizeHint() const override;

 private:
  void apply();

  bool value_;
  bool enabled_;
  std::function<void(bool)> onChange_;
  RedesignTogglePill* pill_;
};

}  // namespace orvane

#pragma once

#include <functional>
#include <optional>

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// A symbol drawn in a square of its size, in a colour taken from the current palette.
class SymbolIcon : public ThemedWidget {
  Q_OBJECT

 public:
  SymbolIcon(const Theme& theme, const QString& name, qreal size, ColorRole color,
             SymbolWeight weight = SymbolWeight::regular, QWidget* parent = nullptr);

  void setName(const QString& name);
  void setSize(qreal size);
  void setColor(ColorRole color);
  void setWeight(SymbolWeight weight);

  const QString& name() const { return name_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  qreal size_;
  ColorRole color_;
  SymbolWeight weight_;
};

}  // namespace orvane

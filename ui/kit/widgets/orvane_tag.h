#pragma once

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// An outlined pill with its label upper-cased in the `pill` role (`inkMuted` unless a colour
// is given).
class OrvaneTag : public ThemedWidget {
  Q_OBJECT

 public:
  OrvaneTag(const Theme& theme, const QString& label, ColorRole color = {},
            QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setColor(ColorRole color);
  // What the tag shows.
  QString shownLabel() const { return label_.toUpper(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  ColorRole color_;
};

}  // namespace orvane

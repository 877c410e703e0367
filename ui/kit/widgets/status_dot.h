#pragma once

#include <optional>

#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

enum class StatusKind { ok, warning, neutral };

// A status circle: `success`, `warning` or `inkMuted` by kind, unless a colour is given.
class StatusDot : public ThemedWidget {
  Q_OBJECT

 public:
  StatusDot(const Theme& theme, StatusKind kind, qreal size = 8, ColorRole color = {},
            QWidget* parent = nullptr);

  void setKind(StatusKind kind);
  void setColor(ColorRole color);
  QColor dotColor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatusKind kind_;
  qreal size_;
  ColorRole color_;
};

}  // namespace orvane

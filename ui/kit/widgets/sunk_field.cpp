/*
 * Draws a rounded sunken box and lays out an editable field inside it, after an optional prefix
 * and divider. The box paints just the background; the text comes from child widgets. A press that
 * reaches the box itself moves the focus to the field, so the area around the field works as part
 * of it.
 */
#include "ui/kit/widgets/sunk_field.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

constexpr int kInset = 14;
constexpr qreal kRadius = 10;

// The 1 x 16 divider after the prefix.
class Divider final : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;
  QSize sizeHint() const override { return QSize(1, 16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), colors().hairline);
  }
};

}  // namespace

SunkField::SunkField(const Theme& theme, const QString& hint, const QString& prefix,
                     QWidget* parent)
    : ThemedWidget(theme, parent) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kInset, 0, kInset, 0);
  row->setSpacing(10);
  // Without a prefix the field starts at the inset of 14. With a prefix 30 pixels wide it starts
  // at 14 + 30 + 10 + 1 + 10 = 65.
  if (!prefix.isEmpty()) {
    auto* label = new TextBlockView(
        theme, prefix, OrvaneTextRole::body, [](const OrvaneColors& c) { return c.inkTertiary; },
        this);
    label->setObjectName(QStringLiteral("field-prefix"));
    // The prefix keeps its natural width, and the stretch of 1 gives the rest of the row to the
    // field.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label, 0, Qt::AlignVCenter);
    auto* divider = new Divider(theme, this);
    divider->setFixedSize(1, 16);
    row->addWidget(divider, 0, Qt::AlignVCenter);
  }
  field_ = new EditableTextField(theme, hint, this);
  row->addWidget(field_, 1, Qt::AlignVCenter);
}

void SunkField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  BoxStyle style;
  style.fill = colors().sunken;
  style.radius = kRadius;
  style.continuous = true;
  paintBox(painter, QRectF(rect()), style);
}

void SunkField::mousePressEvent(QMouseEvent* event) {
  field_->setFocus(Qt::MouseFocusReason);
  ThemedWidget::mousePressEvent(event);
}

}  // namespace orvane

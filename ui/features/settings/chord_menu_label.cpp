/*
 * Lays out the face of a chord menu in one row and draws its hover border. Either the key caps or
 * the off text is visible, depending on whether the key list is empty, and the chevron follows.
 * The constructor sets its first content through setKeys, the same way later changes arrive.
 * Pointer enter and leave steer one animated value between 0 and 1, which paintEvent reads as the
 * strength of the border.
 */
#include "ui/features/settings/chord_menu_label.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/key_cap.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

ChordMenuLabel::ChordMenuLabel(const Theme& theme, const QStringList& keys, const QString& offText,
                               QWidget* parent)
    : ThemedWidget(theme, parent),
      caps_(new KeyCapGroup(theme, {}, KeyCapStyle::setting)),
      off_(new TextBlockView(theme, QString(), OrvaneTextRole::rowDetail,
                             [](const OrvaneColors& c) { return c.inkMuted; })),
      chevron_(new SymbolIcon(theme, QStringLiteral("chevron.up.chevron.down"), 12,
                              [](const OrvaneColors& c) { return c.inkMuted; })),
      hover_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(6);
  row->addWidget(caps_, 0, Qt::AlignVCenter);
  row->addWidget(off_, 0, Qt::AlignVCenter);
  row->addWidget(chevron_, 0, Qt::AlignVCenter);
  // Presses go to the menu button beneath.
  for (QWidget* child :
       {static_cast<QWidget*>(caps_), static_cast<QWidget*>(off_), static_cast<QWidget*>(chevron_)})
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
  setKeys(keys, offText);
}

void ChordMenuLabel::setKeys(const QStringList& keys, const QString& offText) {
  keys_ = keys;
  offText_ = offText;
  caps_->setKeys(keys);
  caps_->setVisible(!keys.isEmpty());
  // The builder reads offText_ when it runs, not a copy taken here, so offText_ is stored first.
  // Font and colour come from the theme it is handed.
  off_->setBuilder([this](const Theme& t) {
    TextBlock block(offText_, t.font(OrvaneTextRole::rowDetail), t.colors().inkMuted,
                    t.lineHeight(OrvaneTextRole::rowDetail));
    block.setWrap(false);
    return block;
  });
  off_->setVisible(keys.isEmpty());
  updateGeometry();
}

void ChordMenuLabel::paintEvent(QPaintEvent*) {
  if (hover_->value() <= 0)
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor border = colors().line;
  // The theme's own alpha is scaled, not replaced: a line colour of alpha 0.4 is drawn at 0.2
  // halfway through the animation.
  border.setAlphaF(border.alphaF() * hover_->value());
  painter.setPen(QPen(border, 1));
  painter.setBrush(Qt::NoBrush);
  // The half-pixel inset keeps the 1-pixel stroke inside the widget: at width 100 the path runs
  // from 0.5 to 99.5 and the stroke covers 0 to 100.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBorderRadius,
                          kBorderRadius);
}

void ChordMenuLabel::enterEvent(QEnterEvent* event) {
  ThemedWidget::enterEvent(event);
  hover_->animateTo(1);
}

void ChordMenuLabel::leaveEvent(QEvent* event) {
  ThemedWidget::leaveEvent(event);
  hover_->animateTo(0);
}

}  // namespace orvane

/*
 * Paints the overlay straight from one stored presentation, with no child widgets or layouts.
 * setPresentation() replaces that state without asking for a repaint, while updateLevel() changes
 * just the level in it and schedules one; paintEvent() reads whatever is stored at that moment. A
 * later setPresentation() therefore overwrites a level given to updateLevel(). The meter's bar
 * heights and colours both derive from meterFraction(), so they stay in step.
 */
#include "platform/src/overlay/orvane_overlay_view.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/src/overlay/overlay_font_weight.h"
#include "platform/src/overlay/overlay_text_measure.h"

namespace orvane::platform {

namespace {

constexpr double kCornerRadius = 14;
constexpr double kMeterFloor = 2;
constexpr double kMeterHeight = 14;
// Distance from the top of the view to the foot of the bars, which grow upwards: a full bar spans
// 14 to 28, an unlit one 26 to 28.
constexpr double kMeterBaseline = 28;

QColor grey(double white, double alpha) {
  return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white),
                          static_cast<float>(white), static_cast<float>(alpha));
}

// Right-aligned in `rect`, digits in cells of the widest digit; a text too wide loses its start.
void drawTrailing(QPainter& painter, const QRectF& rect, const QString& text) {
  const QFont font = painter.font();
  const QFontMetricsF metrics(font);
  QString shown = text;
  // The first pass drops two characters, later ones the old ellipsis and one more: "12:34" becomes
  // "…:34", then "…34". The size check ends the loop at a lone ellipsis, even if that is still too
  // wide.
  while (shown.size() > 1 && monospacedDigitWidth(font, shown) > rect.width())
    shown = QStringLiteral("…") + shown.mid(2);
  double cell = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit)
    cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
  double x = rect.right() - monospacedDigitWidth(font, shown);
  // Centres ascent plus descent in the rectangle: for a height of 16, an ascent of 11 and a
  // descent of 3, the baseline lies 12 below the top.
  const double baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
  for (const QChar c : shown) {
    const double advance = metrics.horizontalAdvance(c);
    const bool digit = c >= u'0' && c <= u'9';
    painter.drawText(QPointF(digit ? x + (cell - advance) / 2 : x, baseline), QString(c));
    x += digit ? cell : advance;
  }
}

}  // namespace

OrvaneOverlayView::OrvaneOverlayView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  resize(344, 68);
}

void OrvaneOverlayView::setPresentation(const OrvaneOverlayPresentation& presentation) {
  presentation_ = presentation;
}

void OrvaneOverlayView::updateLevel(double level) {
  presentation_.level = clampedOverlayLevel(level);
  update();
}

double OrvaneOverlayView::meterFraction(double level, int index) {
  // Each bar covers a twelfth of the range. A level of 0.3 is worth 3.6 bars: bars 0 to 2 give 1,
  // bar 3 gives 0.6 and the rest clamp to 0.
  constexpr double step = 1.0 / kMeterBars;
  return std::clamp((clampedOverlayLevel(level) - index * step) / step, 0.0, 1.0);
}

double OrvaneOverlayView::meterBarHeight(double level, int index) {
  // The floor keeps an unlit bar visible as a stub; at a level of 0.3, bar 3 is 14 * 0.6 = 8.4
  // high.
  return std::max(kMeterHeight * meterFraction(level, index), kMeterFloor);
}

void OrvaneOverlayView::paintEvent(QPaintEvent*) {
  const OrvaneOverlayPresentation& p = presentation_;
  const bool dark = p.dark;
  const double w = width();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  const QRectF bounds = rect();
  QPainterPath background;
  background.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
  painter.fillPath(background, dark ? grey(0.09, 0.92) : grey(0.98, 0.95));
  // The border's line of width 1 is centred on the edge, as the background's outline is.
  painter.strokePath(background, QPen(dark ? grey(1.0, 0.14) : grey(0.0, 0.12), 1));

  painter.setFont(overlayFont(13, 500));
  painter.setPen(dark ? QColor(Qt::white) : grey(0.08, 1));
  const QRectF headlineRect(12, 12, w - 144, 18);
  painter.drawText(
      headlineRect, Qt::AlignLeft | Qt::AlignVCenter,
      QFontMetricsF(painter.font()).elidedText(p.headline(), Qt::ElideRight, headlineRect.width()));

  const QString trailing = p.trailingText();
  if (!trailing.isEmpty()) {
    painter.setFont(overlayFont(12, 400));
    painter.setPen(dark ? grey(1.0, 0.7) : grey(0.0, 0.6));
    drawTrailing(painter, QRectF(w - 122, 13, 110, 16), trailing);
  }

  if (p.mode == u"listening") {
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kMeterBars; ++i) {
      const double h = meterBarHeight(p.level, i);
      const QColor fill = meterFraction(p.level, i) > 0 ? QColor::fromRgbF(0.35F, 0.78F, 0.98F, 1)
                          : dark                        ? grey(1.0, 0.18)
                                                        : grey(0.0, 0.14);
      painter.setBrush(fill);
      painter.drawRoundedRect(QRectF(w - 190 + 5 * i, kMeterBaseline - h, 3, h), 1.5, 1.5);
    }
  }

  const QString preview = p.previewText.trimmed();
  if (!preview.isEmpty()) {
    painter.setFont(overlayFont(12, 400));
    painter.setPen(dark ? grey(1.0, 0.82) : grey(0.0, 0.75));
    const QRectF previewRect(12, 40, w - 24, 48);
    const QFontMetricsF metrics(painter.font());
    // Line breaks become spaces because elidedText() measures and shortens a single line.
    painter.drawText(previewRect, Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(QString(preview).replace(u'\n', u' '), Qt::ElideRight,
                                        previewRect.width()));
  }
}

void OrvaneOverlayView::mousePressEvent(QMouseEvent* event) {
  // The handler runs before the base class gets the event, so it must not delete this view.
  if (event->button() == Qt::RightButton && onDismiss)
    onDismiss();
  QWidget::mousePressEvent(event);
}

}  // namespace orvane::platform

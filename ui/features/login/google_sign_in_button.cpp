/*
 * Draws Google's sign-in pill by hand and reports presses through the base class's tap handler.
 * The colours come from a fixed light or dark set; the theme supplies the font and the choice
 * between the two. sizeHint and paintContent measure the label with the same font and spacing
 * constants, so the two must change together or the label is cut short at the preferred width.
 */
#include "ui/features/login/google_sign_in_button.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/kit/theme/theme.h"

namespace orvane {

namespace {

constexpr int kMarkSide = 20;
constexpr int kMarkGap = 12;
constexpr int kPadding = 16;
constexpr qreal kDisabledOpacity = 0.4;

struct PillColors {
  QColor fill;
  QColor border;
  QColor text;
};

PillColors pillColors(bool dark) {
  if (dark)
    return {QColor(0xFF131314u), QColor(0xFF8E918Fu), QColor(0xFFE3E3E3u)};
  return {QColor(0xFFFFFFFFu), QColor(0xFF747775u), QColor(0xFF1F1F1Fu)};
}

TextSpec labelSpec() {
  return textSpec(OrvaneTextRole::body).withSize(14).withWeight(500);
}

}  // namespace

void paintGoogleMark(QPainter& painter, const QRectF& square) {
  // A ring in four arcs (blue right, green bottom, yellow lower left, red top) and the blue
  // bar into the centre, on a 48-unit grid.
  painter.save();
  painter.translate(square.topLeft());
  painter.scale(square.width() / 48.0, square.height() / 48.0);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(6, 6, 36, 36);
  const qreal stroke = 8.4;
  // drawArc takes sixteenths of a degree, counted anticlockwise from three o'clock. The spans
  // below meet end to end (42 + 100 = 142, 142 + 78 = 220, 220 + 100 = 320, 320 + 40 = 360), and 0
  // to 42 stays open as the gap of the "G". Flat caps keep a colour from running into its
  // neighbour.
  const auto arc = [&](const QColor& color, qreal start, qreal span) {
    QPen pen(color, stroke, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.drawArc(ring, int(start * 16), int(span * 16));
  };
  arc(QColor(0xEA, 0x43, 0x35), 42, 100);   // red, top
  arc(QColor(0xFB, 0xBC, 0x05), 142, 78);   // yellow, left
  arc(QColor(0x34, 0xA8, 0x53), 220, 100);  // green, bottom
  arc(QColor(0x42, 0x85, 0xF4), 320, 40);   // blue, right
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x42, 0x85, 0xF4));
  // As thick as the ring (19.8 to 28.2), the bar runs from the centre to 45.6, just inside the
  // ring's outer edge at 46.2.
  painter.drawRect(QRectF(24, 24 - stroke / 2, 18 + stroke / 2 - 0.6, stroke));
  painter.restore();
}

GoogleSignInButton::GoogleSignInButton(const Theme& theme, const QString& label,
                                       std::function<void()> onPressed, QWidget* parent)
    : HoverPressable(theme, parent), label_(label) {
  setObjectName(QStringLiteral("google-sign-in"));
  setFixedHeight(kHeight);
  setTapCursor(Qt::PointingHandCursor);
  setSemanticLabel(label);
  setOnTap(std::move(onPressed));
}

void GoogleSignInButton::setLabel(const QString& label) {
  if (label_ == label)
    return;
  label_ = label;
  setSemanticLabel(label);
  updateGeometry();
  update();
}

QSize GoogleSignInButton::sizeHint() const {
  const QFontMetricsF metrics(theme().font(labelSpec()));
  // A label 100 wide gives 32 + 20 + 12 + 100 = 164. Rounding up keeps paintContent from eliding
  // over a fraction of a pixel.
  return QSize(
      int(std::ceil(kPadding * 2 + kMarkSide + kMarkGap + metrics.horizontalAdvance(label_))),
      kHeight);
}

void GoogleSignInButton::paintContent(QPainter& painter, State) {
  const PillColors pill = pillColors(theme().isDark());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(hasTapHandler() ? 1.0 : kDisabledOpacity);
  // The half-unit inset keeps the 1-unit border, which is centred on its path, inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(pill.border, 1));
  painter.setBrush(pill.fill);
  painter.drawRoundedRect(frame, kHeight / 2.0, kHeight / 2.0);

  const QFont font = theme().font(labelSpec());
  const QFontMetricsF metrics(font);
  // A button 200 wide leaves 200 - 32 - 20 - 12 = 136 for the label; one narrower than the fixed
  // parts gives a negative room, which the next line raises to 0.
  const qreal room = width() - 2 * kPadding - kMarkSide - kMarkGap;
  const QString text = metrics.elidedText(label_, Qt::ElideRight, std::max<qreal>(0, room));
  const qreal contentWidth = kMarkSide + kMarkGap + metrics.horizontalAdvance(text);
  const qreal left = (width() - contentWidth) / 2;
  paintGoogleMark(painter, QRectF(left, (height() - kMarkSide) / 2.0, kMarkSide, kMarkSide));
  painter.setFont(font);
  painter.setPen(pill.text);
  painter.drawText(QRectF(left + kMarkSide + kMarkGap, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace orvane

/*
 * Draws a rounded, pressable capsule holding one line of text and a copy symbol. setCode picks
 * which text is shown, and both sizeHint and paintContent work from that text and the same spacing
 * constants, so a change to the layout has to be made in both.
 */
#include "ui/features/account/invite_code_capsule.h"

#include <QFontMetricsF>
#include <QPainter>

#include "ui/kit/theme/theme.h"

namespace orvane {

namespace {

const TextSpec kCodeStyle{FontFamily::mono, 14, 500, 1.0, 1.4};
constexpr int kHeight = 36;
constexpr int kSidePadding = 16;
constexpr int kSymbolGap = 10;
constexpr qreal kSymbolSize = 14;

}  // namespace

InviteCodeCapsule::InviteCodeCapsule(const Theme& theme, QWidget* parent)
    : HoverPressable(theme, parent) {
  setObjectName(QStringLiteral("account-invite-code"));
}

void InviteCodeCapsule::setCode(const QString& code, bool copied, const QString& copiedText) {
  copied_ = copied;
  shown_ = copied ? copiedText : code;
  // The size hint depends on the shown text, so the layout must ask for it again when code and
  // copied text swap.
  updateGeometry();
  update();
}

QSize InviteCodeCapsule::sizeHint() const {
  const QFontMetricsF metrics(theme().font(kCodeStyle));
  // A text 100.2 wide gives ceil(100.2 + 10 + 14) = 125, plus 32 for the sides = 157.
  return QSize(int(std::ceil(metrics.horizontalAdvance(shown_) + kSymbolGap + kSymbolSize)) +
                   2 * kSidePadding,
               kHeight);
}

void InviteCodeCapsule::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1-wide border on whole pixels and keeps it inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(state.hovered ? c.inkMuted : c.hairline, 1));
  painter.setBrush(c.panel);
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const QColor ink = copied_ ? c.success : c.ink;
  painter.setPen(ink);
  painter.setFont(theme().font(kCodeStyle));
  const QRectF text(kSidePadding, 0, width() - 2 * kSidePadding - kSymbolGap - kSymbolSize,
                    height());
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown_);
  theme().symbols().paint(painter,
                          QRectF(width() - kSidePadding - kSymbolSize, (height() - kSymbolSize) / 2,
                                 kSymbolSize, kSymbolSize),
                          QStringLiteral("doc.on.doc"), kSymbolSize, c.inkMuted);
}

}  // namespace orvane

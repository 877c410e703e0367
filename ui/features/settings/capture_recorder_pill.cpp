/*
 * Paints a right-aligned prompt with a record symbol and, below it, a bar that shrinks as the time
 * limit runs down. The first show starts the shown_ clock, and each show starts the frames_ timer,
 * whose ticks repaint the bar from remaining(). Hiding stops only the repaints; the clock runs on
 * and is not restarted by a later show.
 */
#include "ui/features/settings/capture_recorder_pill.h"

#include <QPainter>

#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

constexpr qreal kSymbolSize = 13;
constexpr qreal kSymbolGap = 6;
constexpr int kBarGap = 6;

}  // namespace

CaptureRecorderPill::CaptureRecorderPill(const Theme& theme, const QString& prompt, QWidget* parent)
    : ThemedWidget(theme, parent), prompt_(prompt) {
  frames_.setInterval(kBarFrameMs);
  connect(&frames_, &QTimer::timeout, this, [this] {
    // The repaint is requested before the check, so the empty bar is still painted after the timer
    // stops.
    update();
    if (remaining() <= 0)
      frames_.stop();
  });
}

void CaptureRecorderPill::setPrompt(const QString& prompt) {
  prompt_ = prompt;
  updateGeometry();
  update();
}

qreal CaptureRecorderPill::remaining() const {
  if (!shown_.isValid())
    return 1;
  // A quarter of the limit gone leaves 0.75; the clamp holds the result at 0 once the time is up.
  return std::clamp(1.0 - qreal(shown_.elapsed()) / kCaptureLimitMs, 0.0, 1.0);
}

QSize CaptureRecorderPill::sizeHint() const {
  const QFont font = theme().font(OrvaneTextRole::caption);
  const qreal text = textAdvance(font, prompt_) + kSymbolSize + kSymbolGap;
  const qreal line = theme().lineHeight(OrvaneTextRole::caption);
  return QSize(int(std::ceil(std::max<qreal>(text, kBarWidth))),
               int(std::ceil(line)) + kBarGap + kBarHeight);
}

void CaptureRecorderPill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor accent = colors().accent;
  const QFont font = theme().font(OrvaneTextRole::caption);
  const qreal line = theme().lineHeight(OrvaneTextRole::caption);
  // When the pill is too narrow the text gives way, keeping 19 pixels for symbol and gap. At width
  // 200 with a prompt 100 wide, the text starts at 100 and the symbol at 81.
  const qreal textWidth =
      std::min<qreal>(textAdvance(font, prompt_), width() - kSymbolSize - kSymbolGap);
  const qreal textLeft = width() - textWidth;
  drawElidedLine(painter, QRectF(textLeft, 0, textWidth, line), prompt_, font, accent,
                 Qt::AlignRight);
  theme().symbols().paint(painter,
                          QRectF(textLeft - kSymbolGap - kSymbolSize, (line - kSymbolSize) / 2,
                                 kSymbolSize, kSymbolSize),
                          QStringLiteral("record.circle"), kSymbolSize, accent);
  const qreal barWidth = kBarWidth * remaining();
  painter.fillRect(QRectF(width() - barWidth, line + kBarGap, barWidth, kBarHeight), accent);
}

void CaptureRecorderPill::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  if (!shown_.isValid())
    shown_.start();
  frames_.start();
}

void CaptureRecorderPill::hideEvent(QHideEvent* event) {
  ThemedWidget::hideEvent(event);
  frames_.stop();
}

}  // namespace orvane

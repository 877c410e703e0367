/*
 * Draws a shortcut as key caps on a rounded panel and lets the highlighted caps pulse. New caps, a
 * new live flag and a changed motion policy all lead to follow(), the one place that starts or
 * stops the endless animation. The animation writes its progress into fill_ and asks for a
 * repaint; paintEvent() chooses a layout through picture() and leaves the caps to paintCap(),
 * which reads fill_ for the highlighted ones.
 */
#include "ui/features/onboarding/keyboard_cue.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "ui/features/onboarding/guide_style.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

constexpr qreal kRadius = 22;
constexpr qreal kCapHeight = 26;
constexpr qreal kCapMinWidth = 36;
constexpr qreal kWideExtra = 8;
constexpr qreal kCapGap = 6;
constexpr qreal kCapRadius = 6;
const TextSpec kCapText{FontFamily::mono, 11, 600, 1.2, 0, false};

}  // namespace

KeyboardCue::KeyboardCue(const Theme& theme, const MotionPolicy& motion, QWidget* parent)
    : ThemedWidget(theme, parent), motion_(motion), pulse_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("onboarding-keyboard-cue"));
  setFixedSize(kWidth, kHeight);
  // Forward over one second and back over the next.
  pulse_->setDuration(2 * kPulseMs);
  pulse_->setStartValue(0.0);
  pulse_->setKeyValueAt(0.5, 1.0);
  pulse_->setEndValue(0.0);
  pulse_->setLoopCount(-1);
  connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The linear value is eased by a sine and then mapped to an opacity. At 500 ms it is 0.5,
    // eased to 0.5, so fill_ is 0.55 + 0.30 * 0.5 = 0.70; at 1000 ms it peaks at 0.85.
    const qreal eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(value.toReal());
    fill_ = kFillLow + (kFillHigh - kFillLow) * eased;
    update();
  });
  connect(&motion_, &MotionPolicy::changed, this, [this] { follow(); });
}

void KeyboardCue::setKeyCaps(const QStringList& caps) {
  if (caps == caps_)
    return;
  caps_ = caps;
  setAccessibleName(caps.join(u" + "));
  follow();
  // follow() repaints by itself only when it stops the pulse, so new caps need this update.
  update();
}

// Needs no update() here: a started pulse repaints as its value changes, a stopped one in
// follow().
void KeyboardCue::setLive(bool live) {
  live_ = live;
  follow();
}

// Only a single cap labelled exactly "Fn" gets the keyboard corner; Fn together with another key
// is drawn as ordinary caps.
KeyboardCue::Picture KeyboardCue::picture() const {
  if (caps_.isEmpty())
    return Picture::menuBar;
  if (caps_.size() == 1 && caps_.first() == QLatin1String("Fn"))
    return Picture::fnCorner;
  return Picture::caps;
}

bool KeyboardCue::isPulsing() const {
  return pulse_->state() == QAbstractAnimation::Running;
}

// Compares the wanted state with the running one, so repeated calls neither restart the pulse nor
// repaint.
void KeyboardCue::follow() {
  const bool wanted = !caps_.isEmpty() && live_ && motion_.animationsAllowed();
  if (wanted == isPulsing())
    return;
  if (wanted) {
    pulse_->start();
  } else {
    pulse_->stop();
    // stop() leaves fill_ wherever the pulse had brought it, so the resting opacity is put back by
    // hand.
    fill_ = kFillHigh;
    update();
  }
}

void KeyboardCue::paintCap(QPainter& painter, const QRectF& box, const QString& label,
                           bool highlighted) {
  const GuideStyle style = GuideStyle::of(theme());
  const QColor fill = highlighted ? withAlphaF(style.accent(), fill_) : style.accentFaint();
  const QColor border = highlighted ? style.accent() : withAlphaF(style.foreground(), 0.15);
  paintBox(painter, box, BoxStyle{fill, kCapRadius, true, border, 0.8, {}});
  drawElidedLine(painter, box, label, theme().font(kCapText),
                 highlighted ? QColor(Qt::white) : style.secondaryText(), Qt::AlignHCenter);
}

void KeyboardCue::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const GuideStyle style = GuideStyle::of(theme());
  const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintBox(painter, panel,
           BoxStyle{style.dark ? withAlphaF(QColor(0x2A, 0x2A, 0x2E), 0.78)
                               : withAlphaF(Qt::white, 0.75),
                    kRadius,
                    true,
                    withAlphaF(style.foreground(), 0.10),
                    1,
                    {}});
  const QFont font = theme().font(kCapText);
  switch (picture()) {
    case Picture::menuBar:
      theme().symbols().paint(painter, QRectF(rect()), QStringLiteral("menubar.rectangle"), 28,
                              style.accent());
      return;
    case Picture::fnCorner: {
      // The top row: esc, a gap, F1 to F4; below, right-aligned, Shift and the lit Fn.
      const qreal top = height() / 2.0 - kCapHeight - kCapGap / 2;
      const qreal bottom = height() / 2.0 + kCapGap / 2;
      const QStringList row{QStringLiteral("esc"), QString(),
                            QStringLiteral("F1"),  QStringLiteral("F2"),
                            QStringLiteral("F3"),  QStringLiteral("F4")};
      // Five caps, half a cap of empty space and five gaps: 180 + 30 + 18 = 228. In the 280 wide
      // panel the row then runs from 26 to 254.
      const qreal rowWidth = 5 * kCapMinWidth + 5 * kCapGap + kCapMinWidth / 2;
      qreal x = (width() - rowWidth) / 2;
      for (const QString& label : row) {
        if (label.isEmpty()) {
          x += kCapMinWidth / 2 + kCapGap;
          continue;
        }
        paintCap(painter, QRectF(x, top, kCapMinWidth, kCapHeight), label, false);
        x += kCapMinWidth + kCapGap;
      }
      // The lower row hangs from the right edge of the upper one: Fn spans 218 to 254, right below
      // F4, and Shift 176 to 212, below F3.
      const qreal right = (width() + rowWidth) / 2;
      paintCap(painter, QRectF(right - kCapMinWidth, bottom, kCapMinWidth, kCapHeight),
               QStringLiteral("Fn"), true);
      paintCap(painter,
               QRectF(right - 2 * kCapMinWidth - kCapGap, bottom, kCapMinWidth, kCapHeight),
               QStringLiteral("⇧"), false);
      return;
    }
    case Picture::caps: {
      QList<qreal> widths;
      // Starts at minus one gap because the loop adds a gap after the last cap too: two caps of 52
      // give -6 + 58 + 58 = 110.
      qreal total = -kCapGap;
      for (const QString& label : caps_) {
        // The minimum applies before the extra width, so an unsqueezed cap is at least 36 + 16 =
        // 52 wide.
        const qreal w =
            std::max(kCapMinWidth, std::ceil(textAdvance(font, label)) + 16) + 2 * kWideExtra;
        widths << w;
        total += w + kCapGap;
      }
      // Caps wider than the panel are squeezed into it.
      const qreal available = width() - 24.0;
      // Five caps of 52 need 284 but only 256 is available, so caps and gaps shrink to about 0.90
      // and the row starts at 12. The font keeps its size, and the narrower box is what
      // drawElidedLine() gets.
      const qreal squeeze = total > available ? available / total : 1.0;
      qreal x = (width() - total * squeeze) / 2;
      for (int i = 0; i < caps_.size(); ++i) {
        const qreal w = widths[i] * squeeze;
        paintCap(painter, QRectF(x, (height() - kCapHeight) / 2, w, kCapHeight), caps_[i], true);
        x += w + kCapGap * squeeze;
      }
      return;
    }
  }
}

}  // namespace orvane

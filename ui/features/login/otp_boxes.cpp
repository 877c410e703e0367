/*
 * Shows a single text field as a row of one-digit boxes. The field holds the text, the focus and
 * the keyboard input but draws its own text transparent; an overlay above it paints the boxes from
 * that text. Text and focus changes run follow(), which aims one animation per box at 1 for the
 * active box and at 0 for the others, and paintBoxes() blends the colours from those values.
 */
#include "ui/features/login/otp_boxes.h"

#include <QEvent>
#include <QPainter>
#include <QShowEvent>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/editable_text_field.h"

namespace orvane {

namespace {

constexpr int kAnimationMs = 220;
constexpr qreal kRadius = 9;
constexpr qreal kCaretWidth = 1.5;
constexpr qreal kCaretHeight = 19;

TextSpec digitSpec() {
  TextSpec spec = textSpec(OrvaneTextRole::body);
  spec.family = FontFamily::mono;
  return spec.withSize(18).withWeight(500);
}

}  // namespace

// Paints the boxes above the field and lets the pointer through to it.
class OtpBoxes::Overlay final : public QWidget {
 public:
  explicit Overlay(OtpBoxes& boxes) : QWidget(&boxes), boxes_(boxes) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override { boxes_.paintBoxes(*this); }

 private:
  OtpBoxes& boxes_;
};

OtpBoxes::OtpBoxes(const Theme& theme, EditableTextField* field, QWidget* parent)
    : ThemedWidget(theme, parent), field_(field) {
  setObjectName(QStringLiteral("otp-boxes"));
  // The field becomes a child of this widget and is destroyed with it. Reparenting also hides a
  // widget, hence the show() below.
  field_->setParent(this);
  field_->setTextStyle(textSpec(OrvaneTextRole::body).withSize(1),
                       [](const OrvaneColors&) { return QColor(Qt::transparent); });
  field_->setHint({});
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  field_->setFixedHeight(kBoxHeight);
  field_->show();
  // Must exist before the animations, which take it as their parent, and before follow(), which
  // updates it.
  overlay_ = new Overlay(*this);
  for (auto& value : activity_)
    value = new AnimatedValue(overlay_, 0, kAnimationMs, QEasingCurve::InOutCubic);
  // QLineEdit has no signal for focus changes, so they are caught as events.
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textChanged, this, &OtpBoxes::follow);
  setFixedSize(sizeHint());
  follow();
}

QSize OtpBoxes::sizeHint() const {
  return QSize(kBoxes * kBoxWidth + (kBoxes - 1) * kGap, kBoxHeight);
}

// The box the next digit goes into: with two digits typed and the focus in the field, index 2.
// Without focus or with a full code it is -1, which matches no box.
int OtpBoxes::activeBox() const {
  const int length = int(field_->text().size());
  return field_->hasFocus() && length < kBoxes ? length : -1;
}

void OtpBoxes::follow() {
  const int active = activeBox();
  // Setting a target for every box lets the previous one fade out while the new one fades in.
  for (int i = 0; i < kBoxes; ++i)
    activity_[std::size_t(i)]->animateTo(i == active ? 1.0 : 0.0);
  overlay_->update();
}

void OtpBoxes::paintBoxes(QWidget& target) {
  QPainter painter(&target);
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = colors();
  const QString code = field_->text();
  const int active = activeBox();
  painter.setFont(theme().font(digitSpec()));
  for (int i = 0; i < kBoxes; ++i) {
    const qreal t = activity_[std::size_t(i)]->value();
    const QRectF box(i * (kBoxWidth + kGap), 0, kBoxWidth, kBoxHeight);
    BoxStyle style;
    style.fill = lerpColor(c.sunken, c.panel, t);
    style.radius = kRadius;
    style.continuous = true;
    QColor border = c.accent;
    // Fill and border follow the same value: at t = 0.5 the fill is halfway between its two
    // colours and the border has half its alpha. At 0 the border width drops to 0 as well.
    border.setAlphaF(border.alphaF() * t);
    style.border = border;
    style.borderWidth = t > 0 ? 1 : 0;
    paintBox(painter, box, style);
    if (i < code.size()) {
      painter.setPen(c.ink);
      // The active index equals the text length, so the caret never shares a box with a digit.
      painter.drawText(box, Qt::AlignCenter, code.mid(i, 1));
    } else if (i == active) {
      const QRectF caret(box.center().x() - kCaretWidth / 2, box.center().y() - kCaretHeight / 2,
                         kCaretWidth, kCaretHeight);
      painter.setPen(Qt::NoPen);
      painter.setBrush(c.accent);
      painter.drawRoundedRect(caret, kCaretWidth / 2, kCaretWidth / 2);
    }
  }
}

// Left empty because anything painted here would lie beneath the field; the overlay does the
// painting.
void OtpBoxes::paintEvent(QPaintEvent*) {}

void OtpBoxes::mousePressEvent(QMouseEvent* event) {
  field_->setFocus(Qt::MouseFocusReason);
  ThemedWidget::mousePressEvent(event);
}

void OtpBoxes::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // Each time the step comes on screen, so that the user can type at once.
  if (!event->spontaneous())
    field_->setFocus(Qt::OtherFocusReason);
}

void OtpBoxes::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  field_->setGeometry(rect());
  overlay_->setGeometry(rect());
  // Keeps the overlay above the field, so the painted boxes stay visible.
  overlay_->raise();
}

// Gaining or losing the focus changes activeBox() without any text change, so the boxes are
// updated from here.
bool OtpBoxes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    follow();
  return ThemedWidget::eventFilter(watched, event);
}

}  // namespace orvane

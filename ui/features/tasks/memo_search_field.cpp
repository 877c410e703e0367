/*
 * Draws a pill-shaped search box around a frameless line edit and a clear button, both placed by
 * hand. User edits leave through edited(), while any text change decides whether the clear button
 * shows. Focus events caught on the line edit drive an animated value from 0 to 1, which
 * paintEvent turns into the outline colour.
 */
#include "ui/features/tasks/memo_search_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "ui/features/tasks/record_row.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/theme/symbol_set.h"
#include "ui/kit/widgets/animated_value.h"

namespace orvane {

namespace {

constexpr int kLeadInset = 14;
constexpr int kSymbolSize = 14;
// 14 + 14 + 8 = 36, so the text starts 8 pixels after the symbol.
constexpr int kTextInset = kLeadInset + kSymbolSize + 8;

}  // namespace

MemoSearchField::MemoSearchField(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent),
      focusOutline_(new AnimatedValue(this, 0, kStandardMotionMs, standardMotionCurve())) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("memo-search"));
  edit_->setFrame(false);
  clear_ = new RowIconButton(theme, false, this);
  clear_->setObjectName(QStringLiteral("memo-search-clear"));
  clear_->setOnTap([this] {
    edit_->clear();
    // QLineEdit::clear() emits textChanged but not textEdited, so the signal is sent by hand;
    // textChanged then takes care of hiding the button. For the same reason, text set from code
    // doesn't emit edited().
    emit edited(QString());
  });
  clear_->hide();
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { emit edited(text); });
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { clear_->setVisible(!text.isEmpty()); });
  applyStyle();
}

void MemoSearchField::setTexts(const QString& placeholder, const QString& clearLabel) {
  edit_->setPlaceholderText(placeholder);
  clear_->setSymbol(QStringLiteral("xmark.circle.fill"), clearLabel);
}

// Jumps without easing to the state that fits the current focus, because a focus change that came
// while the outline was off was ignored by the filter.
void MemoSearchField::setFocusOutline(bool enabled) {
  focusOutlineEnabled_ = enabled;
  focusOutline_->jumpTo(enabled && edit_->hasFocus() ? 1 : 0);
  update();
}

qreal MemoSearchField::focusOutline() const {
  return focusOutline_->value();
}

// Only watches: the event goes on to the base class, so the line edit still handles its own focus.
bool MemoSearchField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && focusOutlineEnabled_) {
    if (event->type() == QEvent::FocusIn)
      focusOutline_->animateTo(1);
    else if (event->type() == QEvent::FocusOut)
      focusOutline_->animateTo(0);
  }
  return ThemedWidget::eventFilter(watched, event);
}

QString MemoSearchField::text() const {
  return edit_->text();
}

void MemoSearchField::themeChanged() {
  applyStyle();
  ThemedWidget::themeChanged();
}

void MemoSearchField::applyStyle() {
  const OrvaneColors& c = colors();
  edit_->setFont(theme().font(TextSpec{FontFamily::system, 14, 400, 1.3}));
  // HexArgb carries the alpha channel into the style sheet, so translucent theme colours stay
  // translucent.
  edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: "
                                      "%1; selection-background-color: %2; }")
                           .arg(c.ink.name(QColor::HexArgb), c.accentWash.name(QColor::HexArgb)));
  // The style sheet names no placeholder colour, so that one is set through the palette.
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::PlaceholderText, c.inkMuted);
  edit_->setPalette(palette);
}

void MemoSearchField::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  const int clearWidth = 26 + 8;
  // The button's 34 pixels stay reserved while it is hidden, so the text area doesn't jump when
  // typing starts: at width 420 it is 420 - 36 - 34 = 350 wide. The lower bound of 0 keeps a very
  // narrow field from getting a negative width.
  edit_->setGeometry(kTextInset, 0, std::max(0, width() - kTextInset - clearWidth), height());
  clear_->setGeometry(width() - clearWidth, (height() - 24) / 2, 26, 24);
}

void MemoSearchField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side puts the 1-pixel pen on pixel centres and inside the widget; at
  // height 36 the box is 35 high and the corner radius 17.5.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(lerpColor(colors().line, colors().lineStrong, focusOutline_->value()), 1));
  painter.setBrush(colors().panel);
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  theme().symbols().paint(painter, QRectF(kLeadInset, 0, kSymbolSize, height()),
                          QStringLiteral("magnifyingglass"), kSymbolSize, colors().inkMuted);
}

}  // namespace orvane

/*
 * Shows the nickname as painted text and swaps in a line edit while it is being changed. A left
 * click opens the field; Return or loss of focus commits, Escape discards. editing_ decides which
 * of the two is visible and also makes sure that an edit ends only once. The widget does not adopt
 * the new name itself: it hands the change to save_ and goes on showing nickname_ until
 * setNickname is called.
 */
#include "ui/features/account/nickname_editor.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "ui/features/account/account_texts.h"
#include "ui/kit/theme/theme.h"

namespace orvane {

namespace {

const TextSpec kNicknameStyle{FontFamily::system, 40, 600, 1.25, -0.4};
constexpr qreal kBackgroundRadius = 10;
constexpr int kPadding = 8;

}  // namespace

NicknameEditor::NicknameEditor(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent), field_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("account-nickname-editor"));
  field_->setObjectName(QStringLiteral("account-nickname"));
  field_->setMaxLength(kMaxLength);
  field_->setFrame(false);
  field_->hide();
  // Escape and loss of focus arrive at the field, not at this widget, so they are caught through
  // the filter.
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::returnPressed, this, [this] { commit(); });
  connect(&theme, &Theme::changed, this, [this] { applyTheme(); });
  applyTheme();
  setCursor(Qt::IBeamCursor);
}

void NicknameEditor::applyTheme() {
  field_->setFont(theme().font(kNicknameStyle));
  // The colour is written into the style sheet as text, so it has to be rebuilt whenever the theme
  // changes.
  field_->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(colors().ink.name()));
  update();
}

void NicknameEditor::setNickname(const QString& nickname) {
  // An open field keeps what the user has typed; the new value serves as the base when the edit is
  // compared on commit.
  nickname_ = nickname;
  updateGeometry();
  update();
}

void NicknameEditor::setSaving(bool saving) {
  saving_ = saving;
  setCursor(saving ? Qt::ArrowCursor : Qt::IBeamCursor);
  update();
}

void NicknameEditor::setTexts(const QString& placeholder, const QString& editHint) {
  placeholder_ = placeholder;
  field_->setPlaceholderText(placeholder);
  setToolTip(editHint);
  update();
}

QString NicknameEditor::shownText() const {
  return nickname_.isEmpty() ? placeholder_ : nickname_;
}

void NicknameEditor::startEditing() {
  // No edit may start while a save is running, and a second click must not overwrite the text
  // being typed.
  if (saving_ || editing_)
    return;
  editing_ = true;
  field_->setText(nickname_.trimmed());
  field_->selectAll();
  field_->show();
  field_->setFocus(Qt::OtherFocusReason);
  update();
}

void NicknameEditor::leaveEditing() {
  // Cleared before hide(), because hiding the focused field makes it lose focus, and the filter
  // would otherwise commit the edit a second time, or commit one that was cancelled.
  editing_ = false;
  field_->hide();
  update();
}

void NicknameEditor::commit() {
  // Return and the loss of focus can both lead here for the same edit; the later call finds
  // editing_ false and does nothing.
  if (!editing_)
    return;
  const QString edited = field_->text();
  leaveEditing();
  // An unchanged name yields no change and no save, while an emptied field passes on an empty
  // string.
  if (const std::optional<QString> change = nicknameChange(edited, nickname_); change && save_)
    save_(*change);
}

void NicknameEditor::cancel() {
  if (!editing_)
    return;
  leaveEditing();
  field_->clearFocus();
}

bool NicknameEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && editing_) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      cancel();
      // Consumes the key, so Escape ends the edit without also acting on the field or a
      // surrounding window.
      return true;
    }
    // The event is not consumed: the field still needs it to update its own focus state.
    if (event->type() == QEvent::FocusOut)
      commit();
  }
  return ThemedWidget::eventFilter(watched, event);
}

QSize NicknameEditor::sizeHint() const {
  const QFontMetricsF metrics(theme().font(kNicknameStyle));
  const int height = int(std::ceil(kNicknameStyle.size * kNicknameStyle.lineHeight)) + 2 * kPadding;
  return QSize(int(std::ceil(metrics.horizontalAdvance(shownText()))) + 2 * kPadding, height);
}

QSize NicknameEditor::minimumSizeHint() const {
  // Only the padding, 2 * 8 = 16 wide, is required; a name that does not fit is shortened when
  // painted.
  return QSize(2 * kPadding, sizeHint().height());
}

void NicknameEditor::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  field_->setGeometry(rect().adjusted(kPadding, kPadding, -kPadding, -kPadding));
}

void NicknameEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    startEditing();
  ThemedWidget::mousePressEvent(event);
}

void NicknameEditor::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  ThemedWidget::enterEvent(event);
}

void NicknameEditor::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  ThemedWidget::leaveEvent(event);
}

void NicknameEditor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = colors();
  // The hover background hints that a click starts editing, so it is left out while saving, when a
  // click has no effect.
  if (editing_ || (hovered_ && !saving_)) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.sunken);
    painter.drawRoundedRect(QRectF(rect()), kBackgroundRadius, kBackgroundRadius);
  }
  // The field draws the text now; painting the nickname as well would show through its transparent
  // background.
  if (editing_)
    return;
  const QFont font = theme().font(kNicknameStyle);
  painter.setFont(font);
  painter.setPen(nickname_.isEmpty() ? c.inkMuted : c.ink);
  const QRect text = rect().adjusted(kPadding, 0, -kPadding, 0);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(shownText(), Qt::ElideRight, text.width()));
}

}  // namespace orvane

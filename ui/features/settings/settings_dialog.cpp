/*
 * Covers a whole window with a scrim and a centred card that scrolls its content. open() makes the
 * dialog a child of the anchor's window, and an event filter on that window calls arrange() at
 * each resize. close() and dismiss() both end it, and closed_ lets only the first such call take
 * effect.
 */
#include "ui/features/settings/settings_dialog.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/kit/widgets/sheet_layer.h"

namespace orvane {

SettingsDialog* SettingsDialog::open(const Theme& theme, QWidget& anchor, QWidget* content,
                                     int maxWidth, std::function<void()> onDismiss) {
  auto* dialog =
      new SettingsDialog(theme, anchor.window(), content, maxWidth, std::move(onDismiss));
  dialog->show();
  dialog->raise();
  // Without the focus, Escape would not reach keyPressEvent().
  dialog->setFocus();
  return dialog;
}

SettingsDialog::SettingsDialog(const Theme& theme, QWidget* window, QWidget* content, int maxWidth,
                               std::function<void()> onDismiss)
    : ThemedWidget(theme, window),
      content_(content),
      maxWidth_(maxWidth),
      onDismiss_(std::move(onDismiss)) {
  setObjectName(QStringLiteral("settings-dialog"));
  setFocusPolicy(Qt::StrongFocus);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  content->setAutoFillBackground(false);
  scroll_->setWidget(content);
  card_ = new SheetCard(theme, scroll_, this);
  window->installEventFilter(this);
  arrange();
}

void SettingsDialog::close() {
  if (closed_)
    return;
  closed_ = true;
  // Deletion comes later, so the filter goes now and a resize in between moves nothing.
  parentWidget()->removeEventFilter(this);
  hide();
  deleteLater();
}

void SettingsDialog::dismiss() {
  if (closed_)
    return;
  // Copied first and run last, so the action finds the dialog already closed.
  std::function<void()> action = onDismiss_;
  close();
  if (action)
    action();
}

void SettingsDialog::arrange() {
  QWidget* window = parentWidget();
  setGeometry(window->rect());
  // A window 500 wide with a maximum of 520 gives min(520, 452) = 452, which leaves 24 on each
  // side. Under 48 the width is 0 and not negative.
  const int width = std::max(0, std::min(maxWidth_, window->width() - 2 * kMargin));
  const int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                                   : content_->sizeHint().height();
  const int height = std::max(0, std::min(wanted, window->height() - 2 * kMargin));
  card_->setGeometry((window->width() - width) / 2, (window->height() - height) / 2, width, height);
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    arrange();
  // The window still gets its own resize event.
  return false;
}

void SettingsDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().scrim);
}

void SettingsDialog::mousePressEvent(QMouseEvent* event) {
  // A press that the card leaves unhandled also arrives here and must not dismiss.
  if (!card_->geometry().contains(event->position().toPoint()))
    dismiss();
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  ThemedWidget::keyPressEvent(event);
}

}  // namespace orvane

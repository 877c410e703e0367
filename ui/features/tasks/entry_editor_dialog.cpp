/*
 * Wraps an entry editor in a padded, vertically scrolling modal dialog whose height follows the
 * editor. The editor reports its end through closeRequested, which becomes accept or reject. A
 * layout request on the scrolled content leads back to fit(), which takes the new size from the
 * content's size hint.
 */
#include "ui/features/tasks/entry_editor_dialog.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/features/tasks/delete_memo_dialog.h"

namespace orvane {

namespace {

constexpr int kDialogPadding = 24;

}  // namespace

EntryEditorDialog::EntryEditorDialog(const Theme& theme, const AppL10n& l10n, const Clock& clock,
                                     EntryItem entry, EntryEditor::Save save,
                                     EntryTimePicker picker, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("memo-edit-dialog"));
  setWindowTitle(l10n.string(QStringLiteral("memoEdit")));
  setModal(true);
  styleMemoDialog(*this, theme);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  auto* padded = new QVBoxLayout(content);
  padded->setContentsMargins(kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding);
  editor_ = new EntryEditor(theme, l10n, clock, std::move(entry), std::move(save),
                            std::move(picker), QTimeZone::systemTimeZone(), content);
  padded->addWidget(editor_);
  scroll->setWidget(content);
  column->addWidget(scroll);
  // 484 + 2 * 24 = 532; with the horizontal scroll bar off, a narrower area would cut the editor
  // off.
  scroll->setMinimumWidth(EntryEditor::kContentWidth + 2 * kDialogPadding);
  connect(editor_, &EntryEditor::closeRequested, this,
          [this](bool saved) { saved ? accept() : reject(); });
  content_ = content;
  content->installEventFilter(this);
  fit();
}

// Never narrows the dialog, but lets the height go both ways: a hint of 500 gives 502, one of 900
// gives 720 and the rest scrolls.
void EntryEditorDialog::fit() {
  // The dialog follows its content (fields come and go with the kind), up to a bound.
  resize(std::max(width(), content_->sizeHint().width()),
         std::min(content_->sizeHint().height() + 2, kMaxHeight));
}

bool EntryEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  // The filter runs before the content handles the request, so fit() is queued to measure
  // afterwards; a pending call is dropped if the dialog is destroyed.
  if (watched == content_ && event->type() == QEvent::LayoutRequest)
    QMetaObject::invokeMethod(
        this, [this] { fit(); }, Qt::QueuedConnection);
  return QDialog::eventFilter(watched, event);
}

}  // namespace orvane

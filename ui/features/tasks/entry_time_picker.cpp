/*
 * Asks for a date or a time in a small dialog and hands the answer back through a coroutine. Both
 * pickers build their input widget, have pickerDialog wrap it with the buttons, suspend until the
 * dialog ends and then read the widget. Cancelling gives an empty optional.
 */
#include "ui/features/tasks/entry_time_picker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "ui/features/tasks/dialog_result.h"

namespace orvane {

namespace {

// A dialog holding `field` above OK and Cancel.
QDialog* pickerDialog(QWidget* parent, QWidget* field, const QString& name) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(name);
  // Qt deletes the dialog after it closes, and the field with it, since the layout makes the field
  // its child. Callers therefore must not keep plain pointers across the wait.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  return dialog;
}

QCoro::Task<std::optional<QDate>> pickDateInDialog(QWidget* parent, QDate initial, QDate first,
                                                   QDate last) {
  auto* calendar = new QCalendarWidget;
  calendar->setDateRange(first, last);
  calendar->setSelectedDate(initial);
  QDialog* dialog = pickerDialog(parent, calendar, QStringLiteral("entry-date-picker"));
  // Double-clicking a day or pressing Enter on it accepts at once, without the OK button.
  QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
  QPointer<QCalendarWidget> field(calendar);
  const std::optional<int> result = co_await awaitDialog(dialog);
  // An empty result also compares unequal to Accepted, so it counts as a cancel; the QPointer
  // check covers a calendar that was destroyed during the wait.
  if (result != QDialog::Accepted || !field)
    co_return std::nullopt;
  co_return field->selectedDate();
}

QCoro::Task<std::optional<QTime>> pickTimeInDialog(QWidget* parent, QTime initial) {
  auto* edit = new QTimeEdit(initial);
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  QDialog* dialog = pickerDialog(parent, edit, QStringLiteral("entry-time-picker"));
  QPointer<QTimeEdit> field(edit);
  const std::optional<int> result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted || !field)
    co_return std::nullopt;
  co_return field->time();
}

}  // namespace

EntryTimePicker dialogTimePicker() {
  return EntryTimePicker{pickDateInDialog, pickTimeInDialog};
}

}  // namespace orvane

#pragma once

#include <QCoroTask>
#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

namespace orvane {

// The date and time pickers of the entry editor: each answers the chosen value, or none when
// the user cancelled. Tests put their own in place of the dialogs.
struct EntryTimePicker {
  std::function<QCoro::Task<std::optional<QDate>>(QWidget* parent, QDate initial, QDate first,
                                                  QDate last)>
      pickDate;
  std::function<QCoro::Task<std::optional<QTime>>(QWidget* parent, QTime initial)> pickTime;
};

// The pickers as dialogs: a calendar, then a time field.
EntryTimePicker dialogTimePicker();

}  // namespace orvane

#pragma once

#include <QSet>
#include <QString>

namespace orvane {

// The reminder ids the system still holds for delivery and those it has delivered.
struct ReminderSnapshot {
  QSet<QString> pending;
  QSet<QString> delivered;

  bool operator==(const ReminderSnapshot&) const = default;
};

}  // namespace orvane

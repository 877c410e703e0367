#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// What one start-up sweep did: the files it looked at, deleted and could not delete.
struct RecordingSweepReport {
  int inspected = 0;
  QStringList deleted;
  QStringList failed;

  bool operator==(const RecordingSweepReport&) const = default;

  // "RecordingSweepReport(inspected: n, deleted: n, failed: n)".
  QString toString() const {
    return QStringLiteral("RecordingSweepReport(inspected: ") + QString::number(inspected) +
           QStringLiteral(", deleted: ") + QString::number(deleted.size()) +
           QStringLiteral(", failed: ") + QString::number(failed.size()) + u')';
  }
};

}  // namespace orvane

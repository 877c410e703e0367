#pragma once

#include <QString>
#include <QStringList>

namespace orvane::test {

// The calls that fakes received, in order, as "<fake>.<operation>" ("history.load").
struct CallLog {
  QStringList calls;

  void add(const QString& call) { calls << call; }
  qsizetype count(const QString& call) const { return calls.count(call); }
  // Position of the first such call; -1 when it was not made.
  qsizetype indexOf(const QString& call) const { return calls.indexOf(call); }
};

}  // namespace orvane::test

#pragma once

// What a start finds if the program is killed now: "history.json" and its journal as they are
// in a folder, loaded by a store of their own over a copy of them (so that its writes meet no
// other store's).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/history/history_store.h"
#include "tests/support/run_task.h"

namespace orvane::test {

class NextStart {
 public:
  explicit NextStart(const Clock& clock) : clock_(clock) {}

  QList<HistoryRecord> load(const QString& folder) {
    const QString copy = QDir(copies_.path()).filePath(QString::number(++made_));
    QDir().mkpath(copy);
    for (const QString& name :
         {QStringLiteral("history.json"), QStringLiteral("history.json.journal")})
      QFile::copy(QDir(folder).filePath(name), QDir(copy).filePath(name));
    HistoryStore store(QDir(copy).filePath(QStringLiteral("history.json")), copy, clock_, {});
    QList<HistoryRecord> loaded = runTask(store.load());
    runTask(store.drained());
    return loaded;
  }

 private:
  const Clock& clock_;
  QTemporaryDir copies_;
  int made_ = 0;
};

}  // namespace orvane::test

#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <functional>
#include <memory>

#include "core/src/util/scheduler.h"

namespace orvane {

// Watches the folder of "history.json" for another program's hand on the history or its
// journal while the program is idle (a sync tool, a clean-up, an older copy put back): a
// while after the folder's entries changed, `check` is called, once for every change that
// came within that while. The writer's own renames change the folder too; the check tells them
// apart by the files it left.
class HistoryFolderWatch {
 public:
  HistoryFolderWatch(QString folder, Scheduler& scheduler, std::function<void()> check);
  HistoryFolderWatch(const HistoryFolderWatch&) = delete;
  HistoryFolderWatch& operator=(const HistoryFolderWatch&) = delete;
  ~HistoryFolderWatch();

  // From the first change to the check: the files are looked at once the change has settled,
  // and soon enough that a kill a few seconds later finds them written.
  static constexpr Millis kSettle{1000};

 private:
  void changed();
  void due();
  void watch();

  QString folder_;
  std::function<void()> check_;
  QFileSystemWatcher watcher_;
  std::unique_ptr<Alarm> alarm_;
};

}  // namespace orvane

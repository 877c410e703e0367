#pragma once

#include <QSet>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/src/history/file_identity.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// Watches the files `names` of a folder for another program's hand while the program is idle
// (a sync tool, a clean-up, an older copy put back or written over the file in place, the
// folder itself moved away or removed): a while after one of them was made, removed, renamed
// or written, or the folder moved, `check` is called, once for every change that came within
// that while. The writer's own writes change them too; the check tells them apart by the files
// it left.
//
// The folder watched is the one the path names: a watch follows a folder that is moved, so
// every check first looks whether the path still names the folder watched, and watches the one
// there now when not. While the path names none, it is looked for again every kSettle (the
// write that the check asks for makes it anew), and checked once it is watched.
class HistoryFolderWatch {
 public:
  HistoryFolderWatch(QString folder, const QStringList& names, Scheduler& scheduler,
                     std::function<void()> check);
  HistoryFolderWatch(const HistoryFolderWatch&) = delete;
  HistoryFolderWatch& operator=(const HistoryFolderWatch&) = delete;
  ~HistoryFolderWatch();

  // From the first change to the check: the files are looked at once the change has settled,
  // and soon enough that a kill a few seconds later finds them written.
  static constexpr Millis kSettle{1000};

 private:
  void readEvents();
  void due();
  // Watches the folder the path names unless it is watched already; true when it is watched
  // now and was not before.
  bool watch();
  void unwatch();
  bool watching() const { return watch_ >= 0 && watched_.kind == FileIdentity::Kind::present; }

  QString folder_;
  QSet<QString> names_;
  std::function<void()> check_;
  std::unique_ptr<Alarm> alarm_;
  int inotify_ = -1;
  int watch_ = -1;
  // The folder watched; unknown when the path named another one right after it was watched.
  FileIdentity watched_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool changed_ = false;  // a change came since the last check
  bool failureLogged_ = false;
};

}  // namespace orvane

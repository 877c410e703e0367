#include "core/src/history/history_folder_watch.h"

#include <QDir>

#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));

}  // namespace

HistoryFolderWatch::HistoryFolderWatch(QString folder, Scheduler& scheduler,
                                       std::function<void()> check)
    : folder_(std::move(folder)),
      check_(std::move(check)),
      alarm_(scheduler.alarm([this] { due(); })) {
  QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { changed(); });
  watch();
}

HistoryFolderWatch::~HistoryFolderWatch() {
  QObject::disconnect(&watcher_, nullptr, nullptr, nullptr);
}

void HistoryFolderWatch::watch() {
  if (watcher_.directories().contains(folder_) || !QDir(folder_).exists())
    return;
  if (!watcher_.addPath(folder_))
    kLogger.warning(QStringLiteral("history folder not watched: ") + folder_);
}

void HistoryFolderWatch::changed() {
  // Not moved by later changes: a folder that keeps changing is still looked at in time.
  if (!alarm_->isPending())
    alarm_->arm(kSettle);
}

void HistoryFolderWatch::due() {
  // A folder deleted and made again (by the write that follows) is watched anew.
  watch();
  check_();
}

}  // namespace orvane

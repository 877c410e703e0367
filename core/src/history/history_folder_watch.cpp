#include "core/src/history/history_folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));

// A watched file made, removed or renamed, its contents written (a write in place, a cut), or
// the folder itself moved or removed.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                             IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

QString systemError(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

HistoryFolderWatch::HistoryFolderWatch(QString folder, const QStringList& names,
                                       Scheduler& scheduler, std::function<void()> check)
    : folder_(std::move(folder)),
      names_(names.begin(), names.end()),
      check_(std::move(check)),
      alarm_(scheduler.alarm([this] { due(); })) {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) {
    kLogger.warning(QStringLiteral("history folder not watched: ") + systemError(errno));
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
  watch();
  if (!watching())
    alarm_->arm(kSettle);
}

HistoryFolderWatch::~HistoryFolderWatch() {
  notifier_.reset();
  if (inotify_ >= 0)
    ::close(inotify_);
}

bool HistoryFolderWatch::watch() {
  const FileIdentity there = FileIdentity::ofPath(folder_);
  if (watch_ >= 0 && watched_.isSameFile(there))
    return false;
  unwatch();
  if (inotify_ < 0 || there.kind != FileIdentity::Kind::present)
    return false;
  watch_ = ::inotify_add_watch(inotify_, QFile::encodeName(folder_).constData(), kEvents);
  if (watch_ < 0) {
    if (!std::exchange(failureLogged_, true)) {
      kLogger.warning(QStringLiteral("history folder not watched: ") + folder_ +
                      QStringLiteral(": ") + systemError(errno));
    }
    return false;
  }
  // Replaced between the two looks, the folder watched may be the one that went: then it is
  // not taken as the one at the path, and looked at again soon.
  if (FileIdentity::ofPath(folder_).isSameFile(there))
    watched_ = there;
  return true;
}

void HistoryFolderWatch::unwatch() {
  // A watch the system dropped already (its folder removed) is refused: nothing to undo.
  if (watch_ >= 0)
    ::inotify_rm_watch(inotify_, watch_);
  watch_ = -1;
  watched_ = FileIdentity{};
}

void HistoryFolderWatch::readEvents() {
  alignas(inotify_event) char events[4096];
  bool relevant = false;
  for (;;) {
    const ssize_t got = ::read(inotify_, events, sizeof events);
    if (got <= 0)
      break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      // An overflowed queue may have lost anything; a folder watched before tells of nothing.
      if ((event->mask & IN_Q_OVERFLOW) != 0)
        relevant = true;
      else if (event->wd == watch_)
        relevant = relevant || event->len == 0 || names_.contains(QFile::decodeName(event->name));
    }
  }
  if (!relevant)
    return;
  changed_ = true;
  // Not moved by later changes: a folder that keeps changing is still looked at in time.
  if (!alarm_->isPending())
    alarm_->arm(kSettle);
}

void HistoryFolderWatch::due() {
  const bool newlyWatched = watch();
  if (std::exchange(changed_, false) || newlyWatched)
    check_();
  if (!watching())
    alarm_->arm(kSettle);
}

}  // namespace orvane

/*
 * Copies a file aside before it is first overwritten. require() sets a flag that ensure() clears
 * only once the copy is written or the file turns out to be missing. A failure leaves the flag
 * set, so the next call reads the file afresh and tries again.
 */
#include "core/src/history/unreadable_file_copy.h"

#include <QCoroFuture>
#include <cerrno>

#include "core/src/history/backup_paths.h"
#include "core/src/history/file_snapshot.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

UnreadableFileCopy::UnreadableFileCopy(QString path, const Clock& clock, Logger logger,
                                       QString what, PoolWork work)
    : path_(std::move(path)),
      clock_(&clock),
      logger_(std::move(logger)),
      what_(std::move(what)),
      work_(std::move(work)) {}

QCoro::Task<bool> UnreadableFileCopy::ensure() {
  if (!required_)
    co_return true;
  // The lambda carries its own copy of the path, so the read on the pool does not touch this
  // object.
  QFuture<FileSnapshot> reading = work_.run([path = path_] { return readFileSnapshot(path); });
  const FileSnapshot file = co_await reading;
  if (!file.exists) {
    required_ = false;  // gone meanwhile: nothing left to lose
    co_return true;
  }
  QString error = file.error;
  QString copyPath;
  if (error.isEmpty()) {
    const Instant now = clock_->now();
    copyPath = freeBackupPath(path_ + QStringLiteral(".unreadable-") + backupStamp(now), now);
    try {
      QCoro::Task<void> copying = atomicWriteBytes(copyPath, file.bytes, {}, &work_);
      co_await copying;
    } catch (const FileIoException& failure) {
      error = QString::fromUtf8(failure.what());
      // An exception without an error number would leave 0 here, which lastError() uses for a copy
      // that was made; EIO keeps the two apart.
      lastError_ = failure.errorNumber() != 0 ? failure.errorNumber() : EIO;
    } catch (const std::exception& failure) {
      error = QString::fromUtf8(failure.what());
      lastError_ = EIO;
    }
  } else {
    lastError_ = EIO;
  }
  // error holds the failure of either the read or the copy, so both return here with required_
  // still true.
  if (!error.isEmpty()) {
    logger_.severe(QStringLiteral("unreadable ") + what_ +
                   QStringLiteral(" could not be copied aside, not overwriting it: ") + error);
    co_return false;
  }
  required_ = false;
  lastError_ = 0;
  copyPath_ = copyPath;
  logger_.warning(QStringLiteral("unreadable ") + what_ + QStringLiteral(" copied aside to ") +
                  copyPath);
  co_return true;
}

}  // namespace orvane

#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/pool_work.h"

namespace orvane {

// A store's file that failed to load may still hold the user's data in a form this version
// cannot read. Once `require`d, the file is copied aside, next to it as
// "<name>.unreadable-<UTC stamp>", before it is first overwritten, and the store's writes wait
// until that copy exists: a copy that fails is tried again before the next write.
class UnreadableFileCopy {
 public:
  // `what` names the file in log lines ("history.json"); the reads and the copy are counted in
  // `work`.
  UnreadableFileCopy(QString path, const Clock& clock, Logger logger, QString what,
                     PoolWork work = {});

  void require() { required_ = true; }
  bool isRequired() const { return required_; }

  // Makes the copy when one is required. True when the file may be overwritten now (copied, or
  // nothing left to copy); false when the copy failed (logged at SEVERE, still required).
  QCoro::Task<bool> ensure();
  // Where the latest copy went; empty before one was made.
  const QString& copyPath() const { return copyPath_; }
  // Why the latest copy failed: the system's error number (EIO when it named none); 0 after
  // one that was made.
  int lastError() const { return lastError_; }

 private:
  QString path_;
  const Clock* clock_;
  Logger logger_;
  QString what_;
  PoolWork work_;
  bool required_ = false;
  QString copyPath_;
  int lastError_ = 0;
};

}  // namespace orvane

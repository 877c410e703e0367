#pragma once

#include <QCoroTask>

namespace orvane {

// Something that must happen before "history.json" is rewritten and that learns of every
// rewrite: the legacy backup. The history store owns it and runs it before each of its writes.
class HistoryRewriteGuard {
 public:
  virtual ~HistoryRewriteGuard() = default;
  // True when the file may be rewritten now; false holds the write (it is tried again with
  // the next one).
  virtual QCoro::Task<bool> beforeRewrite() = 0;
  // Why the latest beforeRewrite held the write: the system's error number when what it must
  // make could not be made (a full disk), 0 when nothing failed.
  virtual int holdingError() const { return 0; }
  // After every rewrite the store tried, held ones included: whether the file was written.
  virtual void afterRewrite(bool written) = 0;
};

}  // namespace orvane

#pragma once

#include <QCoroTask>
#include <QObject>

namespace orvane {

// The quick-capture entries (notes, tasks, reminders). Its operations run one at a time, in
// the order they were queued.
class EntryController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~EntryController() override = default;

  // The number of open tasks among the entries.
  virtual int openTaskCount() const = 0;

  virtual QCoro::Task<void> load() = 0;
  // Reconciles the scheduled reminders with the system; a failure reaches the caller.
  virtual QCoro::Task<void> reconcile() = 0;
  // Completes when every operation queued so far has finished; never fails.
  virtual QCoro::Task<void> pendingWork() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane

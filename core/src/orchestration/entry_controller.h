#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>

#include "core/src/capture/entry_item.h"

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
  // Stores a new entry first in the list and answers it as stored. Fails when `isCurrent`
  // (when given) answers false, or the content is blank; an entry with the same id is
  // answered unchanged.
  virtual QCoro::Task<EntryItem> create(EntryItem entry, std::function<bool()> isCurrent) = 0;
  // Completes when every operation queued so far has finished; never fails.
  virtual QCoro::Task<void> pendingWork() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane

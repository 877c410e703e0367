#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "core/src/orchestration/entry_controller.h"
#include "core/src/ports/unavailable_reminders.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// The store and controller of the quick-capture entries in "entries.json". Every change, load
// and reconciliation runs through one queue, rewrites the file (atomically) and announces
// `changed`; reminders of open to-dos are kept in step with the system's scheduler through
// the reminders port. A file that failed to load is never written: every change then fails
// with the load error.
class CaptureEntryController final : public EntryController {
  Q_OBJECT

 public:
  // Answers whether the capture that creates an entry is still the current one.
  using IsCurrent = std::function<bool()>;
  // How long dispose() waits for the queued operations.
  static constexpr Millis kDisposeWorkLimit{2000};

  // `reminders` may be null: a port that offers no notifications is used. Times without a
  // zone, and due days, are read in `localZone`.
  CaptureEntryController(QString folder, const Clock& clock, Scheduler& scheduler,
                         ReminderPort* reminders, QTimeZone localZone = QTimeZone::systemTimeZone(),
                         QObject* parent = nullptr);
  ~CaptureEntryController() override;

  // EntryController
  int openTaskCount() const override { return static_cast<int>(openTasks().size()); }
  // Loads "entries.json" (or migrates the older files), then reconciles; never fails.
  QCoro::Task<void> load() override;
  QCoro::Task<void> reconcile() override;
  QCoro::Task<void> pendingWork() override;
  QCoro::Task<void> dispose() override;

  // Adds a new entry first; an entry with the same id already stored is answered unchanged.
  QCoro::Task<EntryItem> create(EntryItem entry, IsCurrent isCurrent = {}) override;
  // Replaces the stored entry with the same id.
  QCoro::Task<void> update(EntryItem entry);
  // Soft delete: stamps the deletion time.
  QCoro::Task<void> deleteEntry(EntryItem entry);
  QCoro::Task<void> restore(EntryItem entry);
  // Completes or reopens a to-do.
  QCoro::Task<void> complete(QString id, bool completed);
  QCoro::Task<void> addTask(QString id);
  QCoro::Task<void> removeTask(QString id);
  // Applies an edit of the entry editor (content and task part).
  QCoro::Task<void> editEntry(EntryItem edited);

  // The entries that are not deleted, newest first.
  QList<EntryItem> entries() const;
  // Undeleted, uncompleted to-dos: failed and unauthorised reminders first, then by time
  // (undated last), then newest first.
  QList<EntryItem> openTasks() const;
  bool hasPendingCancellations() const { return !pending_.isEmpty(); }
  bool isLoaded() const { return loaded_; }
  const std::optional<QString>& loadError() const { return loadError_; }
  QString filePath() const;

 private:
  template <typename T>
  QCoro::Task<T> serial(std::function<QCoro::Task<T>()> operation);

  QCoro::Task<void> doLoad();
  // Keeps a version 1 file's bytes once, as "entries.json.pre-vantrel"; a failure is logged.
  QCoro::Task<void> backUpVersion1(QByteArray bytes);
  QCoro::Task<void> migrate();
  QCoro::Task<EntryItem> doCreate(EntryItem entry, IsCurrent isCurrent);
  QCoro::Task<void> doUpdate(EntryItem entry);
  QCoro::Task<void> doComplete(QString id, bool completed);
  QCoro::Task<void> doAddTask(QString id, bool add);
  QCoro::Task<void> doEditEntry(EntryItem edited);
  QCoro::Task<void> doReconcile();
  // doReconcile after a committed change: its failure is logged, never the change's.
  QCoro::Task<void> reconcileAfterCommit();
  QCoro::Task<void> cancelPending();
  QCoro::Task<void> commit(QList<EntryItem> list, QStringList pending, IsCurrent isCurrent = {});
  QCoro::Task<void> save(QList<EntryItem> list, QStringList pending, IsCurrent isCurrent);

  EntryItem minuteReminder(EntryItem entry, bool reschedule) const;
  std::optional<qsizetype> indexOf(const QString& id) const;
  const EntryItem& undeleted(const QString& id) const;
  bool hasOpenReminder() const;

  QString folder_;
  const Clock& clock_;
  Scheduler& scheduler_;
  UnavailableReminders unavailable_;
  ReminderPort& reminders_;
  QTimeZone localZone_;
  Logger log_{QStringLiteral("orvane.capture")};

  QList<EntryItem> entries_;  // deleted ones too, newest first
  QStringList pending_;       // ordered set of entry ids
  bool loaded_ = false;
  std::optional<QString> loadError_;
  bool disposed_ = false;
  AsyncLatch tail_;
  std::shared_ptr<ScheduledTask> timer_;
};

}  // namespace orvane

/*
 * Keeps the entries in memory and in one file, and brings the system's reminder notifications into
 * line with them. Changes queue through serial and run one at a time; each edits copies of the
 * lists, which commit writes to disk before it replaces the members and emits changed. pending_
 * holds the ids whose notification is still to be cancelled, stored with the entries so that a
 * restart does not lose them. After a stored change, and once a minute, doReconcile cancels those
 * first and then schedules what is still wanted. A load must succeed before changes are accepted.
 */
#include "core/src/capture/capture_entry_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

#include "core/src/capture/entries_file.h"
#include "core/src/capture/entry_store_exception.h"
#include "core/src/capture/legacy_entries.h"
#include "core/src/capture/reminder_time.h"
#include "core/src/history/unreadable_file_copy.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/bounded_wait.h"
#include "core/src/util/detach.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {
namespace {

// One minute; this run also retries cancellations and schedules that failed earlier.
constexpr Millis kReconcilePeriod{60'000};

QString errorText(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const OrvaneException*>(&failure))
    return own->message();
  return QString::fromUtf8(failure.what());
}

bool isBlank(const QString& text) {
  return text.trimmed().isEmpty();
}

// A closed reminder needs no notification any more. The other statuses, failed and unconfirmed
// included, count as open and are looked at again by the reconciliation.
bool isClosedStatus(EntryReminderStatus status) {
  return status == EntryReminderStatus::cancelled || status == EntryReminderStatus::delivered;
}

void addUnique(QStringList& set, const QString& id) {
  if (!set.contains(id))
    set.append(id);
}

QSet<QString> lowerCased(const QSet<QString>& ids) {
  QSet<QString> out;
  for (const QString& id : ids)
    out.insert(id.toLower());
  return out;
}

}  // namespace

// Without a port, unavailable_ takes its place, so later calls need no test for null.
CaptureEntryController::CaptureEntryController(QString folder, const Clock& clock,
                                               Scheduler& scheduler, ReminderPort* reminders,
                                               QTimeZone localZone, QObject* parent)
    : folder_(std::move(folder)),
      clock_(clock),
      scheduler_(scheduler),
      reminders_(reminders ? *reminders : static_cast<ReminderPort&>(unavailable_)),
      localZone_(std::move(localZone)) {
  setParent(parent);
  // Nothing runs yet, so the first operation must find an open latch; otherwise it would wait
  // forever.
  tail_.set();
}

CaptureEntryController::~CaptureEntryController() {
  // The timer's callback uses this object, so it must not fire once the object is gone.
  if (timer_)
    timer_->cancel();
}

QString CaptureEntryController::filePath() const {
  return QDir(folder_).filePath(entries_file::kFileName);
}

// Chains `operation` after the current tail; a failure reaches only this caller.
template <typename T>
QCoro::Task<T> CaptureEntryController::serial(std::function<QCoro::Task<T>()> operation) {
  // Each operation waits for the latch of the one before it and leaves its own as the new tail:
  // with A running, B waits for A and C for B. The tail is swapped before the first wait, so
  // operations run in the order of the calls. Code that runs inside an operation must not await a
  // queued method such as reconcile(): that would wait for a latch which opens only after the
  // operation itself has ended.
  const AsyncLatch previous = tail_;
  const AsyncLatch done;
  tail_ = done;
  co_await previous.wait();
  // Opens the latch on a return and on an exception alike, so a failed operation does not block
  // those queued behind it.
  struct Release {
    AsyncLatch latch;
    ~Release() { latch.set(); }
  } release{done};
  co_return co_await operation();
}

// Waits for what is queued at the time of the call, not for operations added later.
QCoro::Task<void> CaptureEntryController::pendingWork() {
  const AsyncLatch tail = tail_;
  co_await tail.wait();
}

QCoro::Task<void> CaptureEntryController::dispose() {
  // Set first, so that a load still running does not start the timer afterwards.
  disposed_ = true;
  if (timer_)
    timer_->cancel();
  // Shutdown may have given up on a reminders port that never answers: quit waits no longer.
  co_await waitBounded(scheduler_, pendingWork(), kDisposeWorkLimit, log_,
                       QStringLiteral("entry operations did not end within %1ms; leaving them"));
}

QCoro::Task<void> CaptureEntryController::load() {
  return serial<void>([this] { return doLoad(); });
}

QCoro::Task<void> CaptureEntryController::reconcile() {
  return serial<void>([this] { return doReconcile(); });
}

QCoro::Task<EntryItem> CaptureEntryController::create(EntryItem entry, IsCurrent isCurrent) {
  return serial<EntryItem>([this, entry = std::move(entry), isCurrent = std::move(isCurrent)] {
    return doCreate(entry, isCurrent);
  });
}

QCoro::Task<void> CaptureEntryController::update(EntryItem entry) {
  return serial<void>([this, entry = std::move(entry)] { return doUpdate(entry); });
}

// The entry stays in the list with deletedAt set, which lets restore find it by its id.
QCoro::Task<void> CaptureEntryController::deleteEntry(EntryItem entry) {
  return serial<void>([this, entry = std::move(entry)]() mutable {
    entry.deletedAt = clock_.now();
    entry.updatedAt = clock_.now();
    return doUpdate(entry);
  });
}

QCoro::Task<void> CaptureEntryController::restore(EntryItem entry) {
  return serial<void>([this, entry = std::move(entry)]() mutable {
    if (entry.task && entry.task->reminder) {
      EntryReminder& reminder = *entry.task->reminder;
      // An unfinished entry gets its open reminder back to pending, so that the reconciliation
      // schedules it. A completed one must not ring, so its reminder is cancelled unless it was
      // delivered.
      if (!entry.isCompleted()) {
        if (!isClosedStatus(reminder.status))
          reminder = reminder.withStatus(EntryReminderStatus::pending);
      } else if (reminder.status != EntryReminderStatus::delivered) {
        reminder = reminder.withStatus(EntryReminderStatus::cancelled);
      }
    }
    entry.deletedAt.reset();
    entry.updatedAt = clock_.now();
    return doUpdate(entry);
  });
}

QCoro::Task<void> CaptureEntryController::complete(QString id, bool completed) {
  return serial<void>([this, id = std::move(id), completed] { return doComplete(id, completed); });
}

QCoro::Task<void> CaptureEntryController::addTask(QString id) {
  return serial<void>([this, id = std::move(id)] { return doAddTask(id, true); });
}

QCoro::Task<void> CaptureEntryController::removeTask(QString id) {
  return serial<void>([this, id = std::move(id)] { return doAddTask(id, false); });
}

QCoro::Task<void> CaptureEntryController::editEntry(EntryItem edited) {
  return serial<void>([this, edited = std::move(edited)] { return doEditEntry(edited); });
}

QList<EntryItem> CaptureEntryController::entries() const {
  QList<EntryItem> out;
  for (const EntryItem& entry : entries_)
    if (!entry.isDeleted())
      out.append(entry);
  return out;
}

QList<EntryItem> CaptureEntryController::openTasks() const {
  QList<EntryItem> out;
  for (const EntryItem& entry : entries_)
    if (!entry.isDeleted() && entry.task && !entry.isCompleted())
      out.append(entry);
  const auto needsAttention = [](const EntryItem& entry) {
    const EntryReminder* reminder = entry.reminder();
    return reminder && (reminder->status == EntryReminderStatus::pendingAuthorization ||
                        reminder->status == EntryReminderStatus::failed);
  };
  // A reminder time wins over a due time, and a due time over a due date. A date counts as local
  // midnight, so a to-do due on 2024-05-10 comes before one due at 09:00 that day.
  const auto effectiveTime = [this](const EntryItem& entry) -> std::optional<Instant> {
    if (const EntryReminder* reminder = entry.reminder())
      return reminder->remindAt;
    if (entry.task->dueAt)
      return entry.task->dueAt;
    if (entry.task->dueDate) {
      const QDate day = QDate::fromString(*entry.task->dueDate, QStringLiteral("yyyy-MM-dd"));
      const QDateTime midnight(day, QTime(0, 0), localZone_);
      if (day.isValid() && midnight.isValid())
        return instantFromDateTime(midnight);
    }
    return std::nullopt;
  };
  // Entries that need attention come first, then those with a time from the earliest on, then
  // those without; ties go to the newest entry.
  std::stable_sort(out.begin(), out.end(), [&](const EntryItem& a, const EntryItem& b) {
    const bool attentionA = needsAttention(a);
    const bool attentionB = needsAttention(b);
    if (attentionA != attentionB)
      return attentionA;
    const std::optional<Instant> timeA = effectiveTime(a);
    const std::optional<Instant> timeB = effectiveTime(b);
    if (timeA.has_value() != timeB.has_value())
      return timeA.has_value();
    if (timeA && *timeA != *timeB)
      return *timeA < *timeB;
    return a.createdAt > b.createdAt;
  });
  return out;
}

// Deleted entries are found as well; undeleted is the lookup that refuses them.
std::optional<qsizetype> CaptureEntryController::indexOf(const QString& id) const {
  const QString key = EntryItem::normalizeId(id);
  for (qsizetype i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == key)
      return i;
  return std::nullopt;
}

// The reference points into entries_, which the next commit replaces, so callers copy the entry
// before they change it.
const EntryItem& CaptureEntryController::undeleted(const QString& id) const {
  const std::optional<qsizetype> index = indexOf(id);
  if (!index || entries_[*index].isDeleted())
    throw EntryStoreException(QStringLiteral("Memo no longer exists"));
  return entries_[*index];
}

bool CaptureEntryController::hasOpenReminder() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const EntryItem& entry) {
    const EntryReminder* reminder = entry.reminder();
    return reminder && !entry.isDeleted() && !entry.isCompleted() &&
           !isClosedStatus(reminder->status);
  });
}

// Cuts an open reminder to the whole minute, 09:30:45 to 09:30:00, and returns anything else
// unchanged, updatedAt included. With `reschedule` the status also goes back to pending, because a
// notification may already be set for the old second.
EntryItem CaptureEntryController::minuteReminder(EntryItem entry, bool reschedule) const {
  const EntryReminder* reminder = entry.reminder();
  if (!reminder || entry.isDeleted() || entry.isCompleted() || isClosedStatus(reminder->status) ||
      reminderTimeAtMinute(reminder->remindAt) == reminder->remindAt)
    return entry;
  EntryReminder& stored = *entry.task->reminder;
  stored.remindAt = reminderTimeAtMinute(stored.remindAt);
  if (reschedule) {
    stored.status = EntryReminderStatus::pending;
    stored.errorMessage.reset();
  }
  entry.updatedAt = clock_.now();
  return entry;
}

QCoro::Task<void> CaptureEntryController::save(QList<EntryItem> list, QStringList pending,
                                               IsCurrent isCurrent) {
  const QByteArray bytes = entries_file::encode(list, pending);
  BeforeCommit check;
  if (isCurrent) {
    // The writer gets this as its BeforeCommit. A throw here leaves save as an exception, so
    // commit does not touch the lists in memory.
    check = [isCurrent] {
      if (!isCurrent())
        throw EntryStoreException(QStringLiteral("Capture cancelled"));
    };
  }
  co_await atomicWriteBytes(filePath(), bytes, std::move(check));
}

QCoro::Task<void> CaptureEntryController::commit(QList<EntryItem> list, QStringList pending,
                                                 IsCurrent isCurrent) {
  // After a failed load the lists in memory do not reflect the file, and writing them would
  // replace records that could not be read.
  if (!loaded_)
    throw EntryStoreException(loadError_.value_or(QStringLiteral("Records are not loaded")));
  co_await save(list, pending, std::move(isCurrent));
  // Memory follows the disk: if save throws, entries_ and pending_ keep their old values and
  // changed is not emitted.
  entries_ = std::move(list);
  pending_ = std::move(pending);
  emit changed();
}

QCoro::Task<void> CaptureEntryController::migrate() {
  const LegacyEntries legacy = readLegacyEntries(folder_, localZone_, clock_.now());
  for (const LegacyEntries::Problem& problem : legacy.problems) {
    log_.warning(
        QStringLiteral("legacy entries file partly unreadable, migrating what can be read: ") +
            QDir(problem.path).dirName(),
        problem.reason);
    // The copy comes before the save below; an exception from it ends the migration with no
    // entries file written.
    UnreadableFileCopy copy(problem.path, clock_, log_, QDir(problem.path).dirName());
    copy.require();
    co_await copy.ensure();
  }
  QList<EntryItem> migrated = legacy.entries;
  QStringList noPending;
  IsCurrent always;
  // Calls save directly, since commit refuses while loaded_ is false. Once the file exists, later
  // loads read it instead of migrating again. The empty callback means there is no cancellation
  // check.
  co_await save(std::move(migrated), std::move(noPending), std::move(always));
  entries_ = legacy.entries;
  pending_.clear();
}

// Keeps the first copy: an existing backup is not overwritten, and a failed write is logged
// without stopping the load.
QCoro::Task<void> CaptureEntryController::backUpVersion1(QByteArray bytes) {
  const QString backup = QDir(folder_).filePath(entries_file::kVersion1BackupName);
  if (QFileInfo(backup).exists())
    co_return;
  // The bytes just read, written like every other file of the application: private and whole.
  try {
    co_await atomicWriteBytes(backup, std::move(bytes));
  } catch (const std::exception& failure) {
    log_.warning(QStringLiteral("entries version 1 backup could not be written"),
                 errorText(failure));
  }
}

QCoro::Task<void> CaptureEntryController::doLoad() {
  try {
    const QString path = filePath();
    if (QFile::exists(path)) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly))
        throw FileIoException(file.errorString());
      const QByteArray bytes = file.readAll();
      const entries_file::Document document = entries_file::decode(bytes, localZone_, clock_.now());
      entries_ = document.entries;
      pending_ = document.pendingCancellations;
      // Must come before the reconciliation below, whose commits may rewrite the file.
      if (document.version == 1)
        co_await backUpVersion1(bytes);
    } else {
      co_await migrate();
    }
    // A reminder that must not ring is queued for cancellation at each load, even when the stored
    // list lacks its id, in case the system still holds the notification.
    for (const EntryItem& entry : entries_) {
      const EntryReminder* reminder = entry.reminder();
      if (reminder && (entry.isDeleted() || entry.isCompleted() ||
                       reminder->status == EntryReminderStatus::cancelled))
        addUnique(pending_, entry.id);
    }
    loaded_ = true;
    loadError_.reset();
  } catch (const std::exception& failure) {
    loaded_ = false;
    loadError_ = errorText(failure);
    log_.warning(QStringLiteral("entries could not be loaded; they will not be written"),
                 *loadError_);
  }
  if (loaded_) {
    // The entries are loaded by now, so a failing reconciliation must not mark the load as failed.
    try {
      co_await doReconcile();
    } catch (const std::exception& failure) {
      log_.warning(QStringLiteral("reminder reconcile after load failed"), errorText(failure));
    }
    // A second load keeps the running timer, and after dispose none is started.
    if (!timer_ && !disposed_) {
      timer_ = scheduler_.periodic(kReconcilePeriod, [this] {
        detach(reconcile(), log_, QStringLiteral("periodic reminder reconcile failed"));
      });
    }
  }
  emit changed();
}

QCoro::Task<EntryItem> CaptureEntryController::doCreate(EntryItem entry, IsCurrent isCurrent) {
  // The capture may have been cancelled while this operation waited in the queue; save hands the
  // same check to the writer.
  if (isCurrent && !isCurrent())
    throw EntryStoreException(QStringLiteral("Capture cancelled"));
  entry.id = EntryItem::normalizeId(entry.id);
  // Creating is idempotent by id: a repeated call gets the stored entry back, deleted or not, and
  // the content it brings is ignored.
  if (const std::optional<qsizetype> existing = indexOf(entry.id))
    co_return EntryItem(entries_[*existing]);
  if (isBlank(entry.content))
    throw EntryStoreException(QStringLiteral("Content is empty"));
  QList<EntryItem> list = entries_;
  list.prepend(minuteReminder(entry, false));
  co_await commit(list, pending_, std::move(isCurrent));
  co_await reconcileAfterCommit();
  // The reconciliation may have moved the reminder on, for example from pending to scheduled, so
  // the entry is looked up again.
  const std::optional<qsizetype> stored = indexOf(entry.id);
  co_return EntryItem(stored ? entries_[*stored] : entry);
}

QCoro::Task<void> CaptureEntryController::doUpdate(EntryItem entry) {
  if (isBlank(entry.content))
    throw EntryStoreException(QStringLiteral("Content is empty"));
  entry.id = EntryItem::normalizeId(entry.id);
  const std::optional<qsizetype> index = indexOf(entry.id);
  if (!index)
    throw EntryStoreException(QStringLiteral("Record no longer exists"));
  entry = minuteReminder(entry, false);
  // A completed entry keeps no open reminder, whatever the caller passed: delivered stays, another
  // status becomes cancelled.
  if (entry.isCompleted() && entry.task->reminder) {
    EntryReminder& reminder = *entry.task->reminder;
    reminder = reminder.withStatus(reminder.status == EntryReminderStatus::delivered
                                       ? EntryReminderStatus::delivered
                                       : EntryReminderStatus::cancelled);
  }
  // The test below looks at the stored entry, not the new one, so removing a reminder also cancels
  // its notification. The id goes to disk in the same write as the change, so the cancellation is
  // not lost if the application ends in between.
  QStringList pending = pending_;
  // Any change of an entry with a reminder cancels its notification; the reconciliation
  // schedules it again when it is still wanted.
  if (entries_[*index].reminder())
    addUnique(pending, entry.id);
  QList<EntryItem> list = entries_;
  list[*index] = entry;
  co_await commit(list, pending);
  co_await reconcileAfterCommit();
}

QCoro::Task<void> CaptureEntryController::reconcileAfterCommit() {
  // The change is stored: whatever the reconciliation meets (a save of its own that fails),
  // the change has succeeded. The next reconcile tries again.
  try {
    co_await doReconcile();
  } catch (const std::exception& failure) {
    log_.warning(QStringLiteral("reminder reconcile after a stored change failed"),
                 errorText(failure));
  }
}

QCoro::Task<void> CaptureEntryController::doComplete(QString id, bool completed) {
  EntryItem entry = undeleted(id);
  if (!entry.task)
    throw EntryStoreException(QStringLiteral("Entry is no longer a task"));
  const Instant now = clock_.now();
  entry.task->completedAt = completed ? std::optional(now) : std::nullopt;
  if (entry.task->reminder) {
    EntryReminder& reminder = *entry.task->reminder;
    if (reminder.status != EntryReminderStatus::delivered) {
      // Reopened at 10:00, a reminder for 11:00 becomes pending again, while one for 09:00 is
      // cancelled instead of ringing late.
      const bool ahead = reminder.remindAt > now;
      reminder = reminder.withStatus(!completed && ahead ? EntryReminderStatus::pending
                                                         : EntryReminderStatus::cancelled);
    }
  }
  entry.updatedAt = now;
  co_await doUpdate(entry);
}

QCoro::Task<void> CaptureEntryController::doAddTask(QString id, bool add) {
  EntryItem entry = undeleted(id);
  // An entry already in the wanted state is left alone, with no write and no new updatedAt.
  if (add == entry.task.has_value())
    co_return;
  // Removing the task drops its due times, completion and reminder with it.
  if (add)
    entry.task = EntryTask{};
  else
    entry.task.reset();
  entry.updatedAt = clock_.now();
  co_await doUpdate(entry);
}

QCoro::Task<void> CaptureEntryController::doEditEntry(EntryItem edited) {
  // Only content, due times and reminder come from `edited`; completion and the other fields stay
  // as stored.
  EntryItem entry = undeleted(edited.id);
  std::optional<EntryTask> task;
  if (edited.task) {
    const EntryReminder* storedReminder = entry.reminder();
    std::optional<EntryReminder> reminder = edited.task->reminder;
    // With an unchanged time the stored reminder is kept whole, since `edited` may carry an older
    // status.
    if (reminder && storedReminder && storedReminder->remindAt == reminder->remindAt)
      reminder = *storedReminder;
    task = EntryTask{edited.task->dueAt, edited.task->dueDate,
                     entry.task ? entry.task->completedAt : std::nullopt, reminder};
  }
  entry.content = edited.content;
  entry.task = task;
  entry.updatedAt = clock_.now();
  co_await doUpdate(entry);
}

QCoro::Task<void> CaptureEntryController::cancelPending() {
  // A copy, because each commit below replaces pending_.
  const QStringList ids = pending_;
  for (const QString& id : ids) {
    try {
      co_await reminders_.cancel(id);
    } catch (const std::exception& failure) {
      log_.info(QStringLiteral("reminder cancellation failed; retried at the next reconcile"),
                errorText(failure));
      continue;
    }
    QStringList pending = pending_;
    pending.removeAll(id);
    // Stored after each id, so a later failure does not undo it. If this write fails, the id stays
    // in pending_ and is cancelled again next time.
    co_await commit(entries_, pending);
  }
}

QCoro::Task<void> CaptureEntryController::doReconcile() {
  if (!loaded_)
    co_return;

  // Open reminders ahead of now fire on whole minutes.
  {
    QList<EntryItem> list = entries_;
    QStringList pending = pending_;
    bool aligned = false;
    const Instant now = clock_.now();
    for (EntryItem& entry : list) {
      const EntryReminder* reminder = entry.reminder();
      if (!reminder || reminder->remindAt <= now)
        continue;
      EntryItem updated = minuteReminder(entry, true);
      if (updated != entry) {
        entry = std::move(updated);
        // The system may still hold a notification for the old second; it has to go before the new
        // one is scheduled.
        addUnique(pending, entry.id);
        aligned = true;
      }
    }
    if (aligned)
      co_await commit(list, pending);
  }

  // Must come before the snapshot: a notification about to be cancelled would otherwise be listed
  // there and count as scheduled.
  co_await cancelPending();
  if (pending_.isEmpty() && !hasOpenReminder())
    co_return;

  NotificationPermissionStatus status = NotificationPermissionStatus::unknown;
  ReminderSnapshot snapshot;
  try {
    status = co_await reminders_.authorizationStatus();
    snapshot = co_await reminders_.snapshot();
  } catch (const std::exception& failure) {
    log_.info(QStringLiteral("reminder status unavailable; reconcile skipped"), errorText(failure));
    co_return;
  }
  // The system may answer the ids in another case than ours (always lower case).
  const QSet<QString> systemPending = lowerCased(snapshot.pending);
  const QSet<QString> systemDelivered = lowerCased(snapshot.delivered);

  for (qsizetype i = 0; i < entries_.size(); ++i) {
    // A copy, since commit replaces entries_ while `reminder` still points into this entry. The
    // loop index stays valid because the commits here change single entries in place.
    const EntryItem entry = entries_[i];
    const EntryReminder* reminder = entry.reminder();
    // An id still in pending_ has a cancellation that failed. Scheduling it now would let the
    // later cancel remove the new notification.
    if (!reminder || pending_.contains(entry.id) || entry.isDeleted() || entry.isCompleted() ||
        isClosedStatus(reminder->status))
      continue;
    // Holds unless the system reports a delivery, or the permission is authorized or unsupported.
    EntryReminder next = reminder->withStatus(EntryReminderStatus::pendingAuthorization);
    if (systemDelivered.contains(entry.id)) {
      next = reminder->withStatus(EntryReminderStatus::delivered);
    } else if (status == NotificationPermissionStatus::authorized) {
      // Schedules when the reminder is pending or the system does not hold it. The second case
      // covers an edited entry that still says scheduled although its notification was just
      // cancelled, and gives a failed reminder another try.
      if (reminder->status == EntryReminderStatus::pending || !systemPending.contains(entry.id)) {
        if (reminder->remindAt > clock_.now()) {
          try {
            co_await reminders_.schedule(reminder->remindAt, entry.id, entry.content);
            next = reminder->withStatus(EntryReminderStatus::scheduled);
          } catch (const std::exception& failure) {
            next = reminder->withStatus(EntryReminderStatus::failed, errorText(failure));
          }
        } else {
          // The time has passed and the system reports no delivery, so whether it rang stays open.
          next = reminder->withStatus(EntryReminderStatus::unconfirmed);
        }
      } else {
        next = reminder->withStatus(EntryReminderStatus::scheduled);
      }
    } else if (status == NotificationPermissionStatus::unsupported) {
      next = reminder->withStatus(EntryReminderStatus::unsupported);
    }
    // An unchanged result is not written; otherwise the run each minute would rewrite the file and
    // emit changed.
    if (next == *reminder)
      continue;
    const std::optional<qsizetype> index = indexOf(entry.id);
    if (!index)
      continue;
    QList<EntryItem> list = entries_;
    EntryItem& changedEntry = list[*index];
    changedEntry.task->reminder = next;
    changedEntry.updatedAt = clock_.now();
    // Stored entry by entry: a failed write ends the loop but keeps the results before it.
    co_await commit(list, pending_);
  }
}

}  // namespace orvane

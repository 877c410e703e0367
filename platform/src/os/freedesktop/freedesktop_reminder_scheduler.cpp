/*
 * Keeps reminders in memory and in a file, and sends the due ones to the desktop's notification
 * server over D-Bus. schedule, cancel and markDelivered change the list through commit, which runs
 * them one after another, writes a changed copy and then puts it in the list's place. deliverDue,
 * called by the timers and on waking, sends what is due, and the server's answer goes through
 * onSent to markDelivered. Meanwhile inFlight_ keeps a reminder from being sent twice, and
 * revisions_ tells an answer for an earlier version from one that still counts.
 */
#include "platform/src/os/freedesktop/freedesktop_reminder_scheduler.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <algorithm>

#include "core/src/util/detach.h"
#include "core/src/util/file_io_exception.h"

namespace orvane::platform {

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// Texts used inside coroutines.
const QString kNameHasOwner = QStringLiteral("NameHasOwner");
const QString kListActivatableNames = QStringLiteral("ListActivatableNames");
const QString kAuthorized = QStringLiteral("authorized");
const QString kDenied = QStringLiteral("denied");
const QString kPastOrBlank = QStringLiteral("A title and future reminder time are required");
const QString kDisabled = QStringLiteral("Notifications are disabled");
const QString kTooMany = QStringLiteral("Too many pending reminders");

// This text is the key in the file, in both hashes and in the snapshots, so another form, such as
// lower case, would no longer match the reminders already stored.
QString idText(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

// A failed or timed-out call does not throw: it comes back as a message of another type than
// ReplyMessage, which the caller has to check before it reads the arguments.
QCoro::Task<QDBusMessage> callBus(QDBusConnection bus, QDBusMessage message) {
  QDBusPendingCallWatcher watcher(
      bus.asyncCall(message, FreedesktopReminderScheduler::kBusTimeoutMs));
  if (!watcher.isFinished())
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
  const QDBusMessage reply = watcher.reply();
  co_return reply;
}

// Searches the list it is given, so that a change can look into the copy commit hands it; indexOf
// does the same for reminders_. Gives -1 when the id is absent.
qsizetype indexIn(const QList<StoredReminder>& reminders, const QString& id) {
  for (qsizetype i = 0; i < reminders.size(); ++i) {
    if (reminders[i].id == id)
      return i;
  }
  return -1;
}

QDBusMessage busMethod(const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
  message.setArguments(arguments);
  return message;
}

}  // namespace

FreedesktopReminderScheduler::FreedesktopReminderScheduler(Dependencies dependencies,
                                                           QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)), file_(deps_.filePath) {
  // Reminders from the file get no entry in revisions_ and so count as revision 0, while schedule
  // hands out numbers from 1.
  reminders_ = file_.read();
  // The first commit waits for this latch too, and there is no earlier commit that would set it.
  lastCommit_.set();
  // Waking from suspend: the timers slept too, so the wall clock is read at once. Without a
  // login manager on the system bus the periodic check alone covers it.
  QDBusConnection::systemBus().connect(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
      SLOT(onPrepareForSleep(bool)));
  wallClock_.arm(deps_.scheduler->periodic(kWallClockCheck, [this] { deliverDue(); }));
  // What fell due while the application was not running goes out once the event loop runs.
  nextDue_.arm(deps_.scheduler->after(Millis{0}, [this] { deliverDue(); }));
}

// A commit still suspended holds a weak pointer to alive_, which expires with this object; it
// checks that after each wait and ends without touching the members.
FreedesktopReminderScheduler::~FreedesktopReminderScheduler() {
  *alive_ = false;
  QDBusConnection::systemBus().disconnect(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
      SLOT(onPrepareForSleep(bool)));
}

// The login manager sends this twice, with true before the sleep and with false after it.
// Reminders that fell due during the sleep are sent on the second.
void FreedesktopReminderScheduler::onPrepareForSleep(bool sleeping) {
  if (!sleeping)
    deliverDue();
}

// Asks first whether the name has an owner and then, if not, whether the bus could start one. A
// failed first call also leads to the second, so with two timeouts of 10 seconds the answer may
// take about 20.
QCoro::Task<bool> FreedesktopReminderScheduler::serverPresent() {
  if (!deps_.bus.isConnected())
    co_return false;
  const QString name = QString::fromLatin1(kNotificationsService);
  // Each call is made before it is awaited: GCC 12 cannot keep an initializer list's array
  // in a coroutine frame.
  QCoro::Task<QDBusMessage> ownerCall =
      callBus(deps_.bus, busMethod(kNameHasOwner, QVariantList{name}));
  const QDBusMessage owner = co_await std::move(ownerCall);
  if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty() &&
      owner.arguments().constFirst().toBool())
    co_return true;
  // A server the bus starts on demand counts as present too.
  QCoro::Task<QDBusMessage> activatableCall =
      callBus(deps_.bus, busMethod(kListActivatableNames, QVariantList()));
  const QDBusMessage activatable = co_await std::move(activatableCall);
  const bool present = activatable.type() == QDBusMessage::ReplyMessage &&
                       !activatable.arguments().isEmpty() &&
                       activatable.arguments().constFirst().toStringList().contains(name);
  co_return present;
}

QCoro::Task<QString> FreedesktopReminderScheduler::authorizationStatus() {
  const bool present = co_await serverPresent();
  co_return present ? kAuthorized : kDenied;
}

QCoro::Task<bool> FreedesktopReminderScheduler::requestAuthorization() {
  // Nothing to ask: a notification server is there or not.
  const bool present = co_await serverPresent();
  co_return present;
}

QCoro::Task<void> FreedesktopReminderScheduler::schedule(QUuid id, QString title, QDateTime at,
                                                         QString appName) {
  // A time equal to now is refused as well. The check is not repeated after the waits below: a
  // time that passes meanwhile is stored all the same and goes out at once, since armNextDue turns
  // a negative delay into 0.
  if (!at.isValid() || at.toMSecsSinceEpoch() <= nowMs() || title.trimmed().isEmpty())
    throw ReminderSchedulerError(kPastOrBlank);
  const bool authorized = co_await serverPresent();
  if (!authorized)
    throw ReminderSchedulerError(kDisabled);

  // The two functions below refer to these locals, which stay alive in this coroutine's frame
  // while it waits for commit.
  const QString key = idText(id);
  const StoredReminder reminder{key, title, appName, at.toMSecsSinceEpoch(), false, 0};
  std::optional<quint32> replacedNotice;
  // Works on commit's copy and merely notes which notification has to go. Closing it is left to
  // `written`, so a failed write leaves the notification on screen.
  const Change change = [&key, &reminder, &replacedNotice](QList<StoredReminder>& reminders) {
    const qsizetype index = indexIn(reminders, key);
    if (index >= 0) {
      // Scheduling again replaces the reminder, and a notification already shown for it goes.
      if (reminders[index].delivered && reminders[index].notificationId != 0)
        replacedNotice = reminders[index].notificationId;
      // The new version takes the old one's place as pending with no notification id, and the list
      // does not grow, so the limit does not matter here.
      reminders[index] = reminder;
      return;
    }
    // With 1000 reminders stored, the delivered one nearest the front makes room: 999 remain and
    // the new one is the 1000th. If all 1000 are pending, the error passes through commit before
    // anything is written.
    if (reminders.size() >= kMaxReminders) {
      const auto oldest = std::find_if(reminders.begin(), reminders.end(),
                                       [](const StoredReminder& r) { return r.delivered; });
      if (oldest == reminders.end())
        throw ReminderSchedulerError(kTooMany);
      reminders.erase(oldest);
    }
    reminders.append(reminder);
  };
  const std::function<void()> written = [this, &key, &replacedNotice] {
    if (replacedNotice)
      closeNotification(*replacedNotice);
    // From here an answer to a call sent for the earlier version carries an outdated number, and
    // onSent closes that notification.
    revisions_[key] = nextRevision_++;
    // The earlier version may still be in flight. Without this, deliverDue and armNextDue would
    // skip the new one, so it has to come before arming the timer.
    inFlight_.remove(key);
    armNextDue();
  };
  try {
    co_await commit(change, written);
  } catch (const FileIoException& error) {
    throw ReminderSchedulerError(error.message());
  }
}

QCoro::Task<void> FreedesktopReminderScheduler::cancel(QUuid id) {
  const QString key = idText(id);
  std::optional<quint32> shownNotice;
  // An unknown id leaves the copy as it was: commit then writes nothing, still runs `written`, and
  // the cancel succeeds.
  const Change change = [&key, &shownNotice](QList<StoredReminder>& reminders) {
    const qsizetype index = indexIn(reminders, key);
    if (index < 0)
      return;
    const StoredReminder removed = reminders.takeAt(index);
    if (removed.delivered && removed.notificationId != 0)
      shownNotice = removed.notificationId;
  };
  const std::function<void()> written = [this, &key, &shownNotice] {
    // A notification on its way is closed when the server answers (onSent).
    revisions_.remove(key);
    inFlight_.remove(key);
    if (shownNotice)
      closeNotification(*shownNotice);
    armNextDue();
  };
  try {
    co_await commit(change, written);
  } catch (const FileIoException& error) {
    throw ReminderSchedulerError(error.message());
  }
}

// A reminder that was sent but not yet marked by markDelivered still counts as pending.
ReminderSnapshot FreedesktopReminderScheduler::current() const {
  ReminderSnapshot answer;
  for (const StoredReminder& reminder : reminders_)
    (reminder.delivered ? answer.delivered : answer.pending).append(reminder.id);
  return answer;
}

QCoro::Task<ReminderSnapshot> FreedesktopReminderScheduler::snapshot() {
  const ReminderSnapshot answer = current();
  co_return answer;
}

bool FreedesktopReminderScheduler::openNotificationSettings() {
  return deps_.settingsOpener.open();
}

// Replaces the earlier callback, and an empty function just ends the watch. The connection belongs
// to the watcher, so resetting the watcher drops the callback with it.
void FreedesktopReminderScheduler::setOnStatusChange(std::function<void()> changed) {
  serverWatch_.reset();
  if (!changed)
    return;
  serverWatch_ =
      std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(kNotificationsService), deps_.bus,
                                            QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(serverWatch_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                   serverWatch_.get(), [changed = std::move(changed)] { changed(); });
}

// Neither send nor the arming changes reminders_, so the loop can run over it directly; the
// answers come later, from the event loop.
void FreedesktopReminderScheduler::deliverDue() {
  const qint64 now = nowMs();
  for (const StoredReminder& reminder : std::as_const(reminders_)) {
    if (!reminder.delivered && reminder.atMs <= now && !inFlight_.contains(reminder.id))
      send(reminder);
  }
  armNextDue();
}

void FreedesktopReminderScheduler::send(const StoredReminder& reminder) {
  const quint64 revision = revisions_.value(reminder.id, 0);
  // Marked before the call goes out, so that a timer firing before the answer does not send the
  // reminder again.
  inFlight_.insert(reminder.id, revision);
  // The server expects exact D-Bus types, hence quint32 and qint32 below. The 0 replaces no
  // earlier notification, the empty text names no icon, and -1 leaves the time on screen to the
  // server.
  QDBusMessage message = QDBusMessage::createMethodCall(
      QString::fromLatin1(kNotificationsService), kNotificationsPath,
      QString::fromLatin1(kNotificationsService), QStringLiteral("Notify"));
  const QVariantMap hints{
      {QStringLiteral("sound-name"), QString::fromLatin1(kDefaultSoundName)},
      {QStringLiteral("category"), QStringLiteral("im.received")},
  };
  // Summary: the application's name; body: the reminder's title as written.
  message.setArguments({reminder.appName, quint32{0}, QString(), reminder.appName, reminder.title,
                        QStringList(), hints, qint32{-1}});
  // The watcher is a child of this object, so an answer that comes after the scheduler is gone
  // reaches nobody.
  auto* watcher = new QDBusPendingCallWatcher(deps_.bus.asyncCall(message, kBusTimeoutMs), this);
  // Copied, because `reminder` refers into reminders_, which a commit may replace before the
  // answer comes.
  const QString id = reminder.id;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id, revision] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      // Left pending: the next wall-clock check tries again.
      if (inFlight_.value(id) == revision)
        inFlight_.remove(id);
      log_.warning(QStringLiteral("a reminder notification could not be sent"),
                   reply.errorMessage());
      return;
    }
    onSent(id, revision, reply.arguments().constFirst().toUInt());
  });
}

void FreedesktopReminderScheduler::onSent(const QString& id, quint64 revision,
                                          quint32 notificationId) {
  // A missing entry reads as 0, which is also the revision of a reminder from the file, so
  // comparing numbers alone would not notice that such a reminder was cancelled; hence the index
  // and `contains` are asked too.
  const bool current = indexOf(id) >= 0 && inFlight_.contains(id) &&
                       inFlight_.value(id) == revision && revisions_.value(id, 0) == revision;
  if (!current) {
    // Cancelled or scheduled anew while the server answered: the notice is stale.
    closeNotification(notificationId);
    return;
  }
  // The reminder stays in flight, so it is not sent again, until the mark below is made.
  detach(markDelivered(id, revision, notificationId), log_,
         QStringLiteral("recording a sent reminder failed"));
}

QCoro::Task<void> FreedesktopReminderScheduler::markDelivered(QString id, quint64 revision,
                                                              quint32 notificationId) {
  // The checks of onSent are made again in the change, since commits queued earlier may cancel or
  // replace the reminder first. If so it stays false, nothing is written, and `written` closes the
  // notification.
  bool marked = false;
  const Change change = [this, &id, revision, notificationId,
                         &marked](QList<StoredReminder>& reminders) {
    const qsizetype index = indexIn(reminders, id);
    // Cancelled or scheduled anew before this change's turn came.
    if (index < 0 || revisions_.value(id, 0) != revision)
      return;
    reminders[index].delivered = true;
    reminders[index].notificationId = notificationId;
    marked = true;
  };
  const std::function<void()> written = [this, &id, revision, notificationId, &marked] {
    if (inFlight_.value(id) == revision)
      inFlight_.remove(id);
    if (!marked)
      closeNotification(notificationId);
  };
  // If the write fails, the mark holds in memory and reaches the file with the next change that
  // can be written. A restart before that finds the reminder pending and sends it again.
  co_await commit(change, written, /*keepOnFailure=*/true);
}

void FreedesktopReminderScheduler::closeNotification(quint32 notificationId) {
  QDBusMessage message = QDBusMessage::createMethodCall(
      QString::fromLatin1(kNotificationsService), kNotificationsPath,
      QString::fromLatin1(kNotificationsService), QStringLiteral("CloseNotification"));
  message.setArguments({notificationId});
  // Does not wait for an answer, so a notification the user has already dismissed causes no error
  // here.
  deps_.bus.call(message, QDBus::NoBlock);
}

void FreedesktopReminderScheduler::armNextDue() {
  std::optional<qint64> next;
  for (const StoredReminder& reminder : std::as_const(reminders_)) {
    // Reminders in flight are left out: one that is overdue would give a delay of 0 again and
    // again until the server answers.
    if (!reminder.delivered && !inFlight_.contains(reminder.id))
      next = std::min(next.value_or(reminder.atMs), reminder.atMs);
  }
  if (!next) {
    nextDue_.cancel();
    return;
  }
  // A reminder due in 12 seconds arms 12,000 ms. One due in 10 minutes arms 30,000 ms instead of
  // 600,000; deliverDue then finds nothing to send and arms the timer again.
  const Millis delay{std::max<qint64>(0, *next - nowMs())};
  // The wall-clock check catches what a timer longer than its period would miss after suspend.
  nextDue_.arm(deps_.scheduler->after(std::min(delay, kWallClockCheck), [this] { deliverDue(); }));
}

QCoro::Task<void> FreedesktopReminderScheduler::commit(Change change, std::function<void()> written,
                                                       bool keepOnFailure) {
  const std::weak_ptr<bool> alive = alive_;
  // Commits form a chain: each waits for the latch it finds here and leaves its own in its place
  // before it first suspends. With A running, B waits for A and C for B, so they run in the order
  // they were called.
  const AsyncLatch previous = lastCommit_;
  // Lets the next commit run however this one ends: the last thing this coroutine does.
  struct Release {
    AsyncLatch latch;
    ~Release() { latch.set(); }
  } release;
  lastCommit_ = release.latch;
  co_await previous.wait();
  if (alive.expired())
    co_return;

  // Copied after the wait, so that it holds what the earlier commits changed.
  QList<StoredReminder> next = reminders_;
  change(next);
  if (next != reminders_) {
    // The error is kept instead of passed on at once, because it must first be known whether this
    // object still exists and whether the file holds the change after all.
    std::optional<FileIoException> failure;
    try {
      co_await file_.write(next);
    } catch (const FileIoException& error) {
      failure = error;
    }
    if (alive.expired())
      co_return;
    // A failure after the rename (flushing the folder) leaves the new file in place.
    if (failure && file_.read() != next) {
      // Leaves before the list is replaced and before `written` runs, so memory still agrees with
      // the file.
      if (!keepOnFailure)
        throw *failure;
      log_.warning(QStringLiteral("the reminder file could not be written"), failure->message());
    }
    reminders_ = std::move(next);
  }
  // Runs even when nothing changed, and after the list is replaced, since armNextDue reads
  // reminders_.
  if (written)
    written();
}

qsizetype FreedesktopReminderScheduler::indexOf(const QString& id) const {
  for (qsizetype i = 0; i < reminders_.size(); ++i) {
    if (reminders_[i].id == id)
      return i;
  }
  return -1;
}

// Compared with atMs, which is in milliseconds too. Fractions are cut off: at 999.9 ms a reminder
// for 1000 is not due yet.
qint64 FreedesktopReminderScheduler::nowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             deps_.clock->now().time_since_epoch())
      .count();
}

}  // namespace orvane::platform

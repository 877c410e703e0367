/*
 * Answers the application's reminder calls: status, permission, settings, schedule, cancel and
 * snapshot. Each public handler takes the shared scheduler from the services and starts a
 * coroutine that yields to the event loop, checks its arguments, awaits the scheduler and answers
 * the result. start() wraps that coroutine so that an unexpected exception is both answered and
 * logged. The coroutines hold copies of what they need and never the services, because they can
 * still be running after the handler has returned or the plug-in is gone.
 */
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include "core/src/util/detach.h"
#include "core/src/util/yield_to_event_loop.h"
#include "engine/src/main_thread.h"
#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform::methods {

namespace {

using engine::EncodableMap;

const Logger kLog(QStringLiteral("orvane.platform.reminders"));

// Reminder errors are the engine's error value with null details.
void refuseReminder(const engine::MethodResult& result, const QString& code,
                    const QString& message) {
  result.error(code, message);
}

// A UUID in its 36-character text form, in either letter case.
std::optional<QUuid> reminderId(const OrvaneArgs& args) {
  const std::optional<QString> text = args.string(QStringLiteral("id"));
  if (!text || text->size() != 36)
    return std::nullopt;
  // QUuid::fromString reports bad text as a null UUID, not as an error, so the form is checked
  // here and a malformed ID becomes nullopt. The all-zero UUID is well formed and passes.
  for (qsizetype i = 0; i < text->size(); ++i) {
    const QChar c = text->at(i);
    // The dashes of the 8-4-4-4-12 layout sit at these indexes. A dash anywhere else fails the hex
    // test, and a hex digit at one of them fails the dash test.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex =
        (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (dash ? c != u'-' : !hex)
      return std::nullopt;
  }
  return QUuid::fromString(*text);
}

// An internet date and time: date, "T", time with seconds, an optional fraction of one to nine
// digits, and "Z" or a numeric offset with a colon.
std::optional<QDateTime> reminderTime(const QString& text) {
  // Groups 1 to 6 are the date and time, 7 the fraction, 8 the whole zone, and 9 to 11 the sign,
  // hours and minutes of a numeric offset. Adding a group shifts the numbers used below.
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(Z|([+-])(\d{2}):(\d{2}))$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch())
    return std::nullopt;
  const auto number = [&match](int group) { return match.captured(group).toInt(); };
  const QDate date(number(1), number(2), number(3));
  const QString fraction = match.captured(7);
  // Keeps milliseconds and cuts off finer digits without rounding. Padding on the right keeps the
  // place value: ".5" becomes "500", so 500 ms and not 5, while ".123987" gives 123.
  const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
  const QTime time(number(4), number(5), number(6), milliseconds);
  // The pattern only counts digits, so impossible values such as 2024-02-30, 25:00:00 or a seconds
  // field of 60 are refused here.
  if (!date.isValid() || !time.isValid())
    return std::nullopt;
  int offsetSeconds = 0;
  if (match.captured(8) != u"Z") {
    const int hours = number(10);
    const int minutes = number(11);
    if (hours > 23 || minutes > 59)
      return std::nullopt;
    // The sign comes from the text because it would be lost in a zero hour. "-05:30" gives (5 * 60
    // + 30) * 60 * -1 = -19800 seconds, and "-00:30" gives -1800. "Z" skips this block and keeps
    // 0.
    offsetSeconds = (hours * 60 + minutes) * 60 * (match.captured(9) == u"-" ? -1 : 1);
  }
  // The offset stays attached, so the value names one instant whatever zone the machine is in:
  // 09:00:00+02:00 is 07:00 UTC.
  return QDateTime(date, time, QTimeZone(offsetSeconds));
}

// Falls back to "Orvane" when the bundle has no information, lacks the key or holds something
// other than text under it.
QString applicationName(PluginServices& services) {
  const std::optional<EncodableMap> information = services.bundle().information();
  if (information) {
    const engine::EncodableValue* name = information->find(QStringLiteral("CFBundleDisplayName"));
    if (const auto* text = name == nullptr ? nullptr : name->getIf<QString>())
      return *text;
  }
  return QStringLiteral("Orvane");
}

// Prefers the message that a ServiceRefusal carries; other exceptions give their what() text, read
// as UTF-8.
QString failureText(const std::exception& error) {
  if (const auto* scheduler = dynamic_cast<const ServiceRefusal*>(&error))
    return scheduler->message();
  return QString::fromUtf8(error.what());
}

// Each task first lets the handler return, as every reminder call answers later.

QCoro::Task<void> answerStatus(std::shared_ptr<ReminderScheduler> scheduler,
                               engine::MethodResult result) {
  co_await yieldToEventLoop();
  // There is no catch here: an exception from the scheduler passes to answeringFailures(), which
  // answers with ioFailed.
  QCoro::Task<QString> asking = scheduler->authorizationStatus();
  const QString status = co_await std::move(asking);
  result.success(EncodableMap{{QStringLiteral("status"), status}});
}

QCoro::Task<void> answerRequestPermission(std::shared_ptr<ReminderScheduler> scheduler,
                                          engine::MethodResult result) {
  co_await yieldToEventLoop();
  try {
    QCoro::Task<bool> asking = scheduler->requestAuthorization();
    const bool granted = co_await std::move(asking);
    // A refused permission is a normal answer with "authorized": false. The error answer is kept
    // for a request that itself failed.
    result.success(EncodableMap{{QStringLiteral("authorized"), granted}});
  } catch (const std::exception& error) {
    refuseReminder(result, channel_code::ioFailed, failureText(error));
  }
}

QCoro::Task<void> answerOpenSettings(std::shared_ptr<ReminderScheduler> scheduler,
                                     engine::MethodResult result) {
  co_await yieldToEventLoop();
  if (scheduler->openNotificationSettings())
    answerEmpty(result);
  else
    refuseReminder(result, channel_code::ioFailed,
                   QStringLiteral("Could not open notification settings"));
}

// Arguments are checked in a fixed order (ID, then title and time present, then time format), and
// the first failure is the only answer. The scheduler is not touched until all of them pass.
// `args` and `appName` are taken by value because the caller's objects may be gone once the
// coroutine resumes after the yield.
QCoro::Task<void> answerSchedule(std::shared_ptr<ReminderScheduler> scheduler, OrvaneArgs args,
                                 QString appName, engine::MethodResult result) {
  co_await yieldToEventLoop();
  const std::optional<QUuid> id = reminderId(args);
  if (!id) {
    refuseReminder(result, channel_code::invalidArgument, QStringLiteral("Invalid reminder ID"));
    co_return;
  }
  const std::optional<QString> title = args.string(QStringLiteral("title"));
  const std::optional<QString> at = args.string(QStringLiteral("at"));
  if (!title || !at) {
    refuseReminder(result, channel_code::invalidArgument,
                   QStringLiteral("Title and time required"));
    co_return;
  }
  const std::optional<QDateTime> time = reminderTime(*at);
  if (!time) {
    refuseReminder(result, channel_code::invalidArgument, QStringLiteral("Invalid reminder time"));
    co_return;
  }
  try {
    const QUuid uuid = *id;
    const QString text = *title;
    const QDateTime when = *time;
    QCoro::Task<void> scheduling = scheduler->schedule(uuid, text, when, appName);
    co_await std::move(scheduling);
    // Success is answered only after the scheduling task has finished, so the application does not
    // hear of a reminder whose scheduling failed.
    answerEmpty(result);
  } catch (const std::exception& error) {
    refuseReminder(result, channel_code::ioFailed, failureText(error));
  }
}

QCoro::Task<void> answerCancel(std::shared_ptr<ReminderScheduler> scheduler, OrvaneArgs args,
                               engine::MethodResult result) {
  co_await yieldToEventLoop();
  const std::optional<QUuid> id = reminderId(args);
  if (!id) {
    refuseReminder(result, channel_code::invalidArgument, QStringLiteral("Invalid reminder ID"));
    co_return;
  }
  try {
    const QUuid uuid = *id;
    QCoro::Task<void> cancelling = scheduler->cancel(uuid);
    co_await std::move(cancelling);
    answerEmpty(result);
  } catch (const std::exception& error) {
    // The reminder file could not be written: the reminder is still scheduled.
    refuseReminder(result, channel_code::ioFailed, failureText(error));
  }
}

// Keeps order and duplicates; an empty list stays an empty list.
engine::EncodableList stringValues(const QStringList& strings) {
  engine::EncodableList list;
  list.reserve(static_cast<std::size_t>(strings.size()));
  for (const QString& text : strings)
    list.emplace_back(text);
  return list;
}

QCoro::Task<void> answerSnapshot(std::shared_ptr<ReminderScheduler> scheduler,
                                 engine::MethodResult result) {
  co_await yieldToEventLoop();
  QCoro::Task<ReminderSnapshot> reading = scheduler->snapshot();
  const ReminderSnapshot snapshot = co_await std::move(reading);
  // Both keys are present even when nothing is pending or delivered, so the application can read
  // them without a check.
  result.success(EncodableMap{{QStringLiteral("pending"), stringValues(snapshot.pending)},
                              {QStringLiteral("delivered"), stringValues(snapshot.delivered)}});
}

// A failure nobody expected still answers the call, so the application never waits for ever.
QCoro::Task<void> answeringFailures(QCoro::Task<void> task, engine::MethodResult result) {
  try {
    co_await task;
  } catch (const std::exception& error) {
    // The task may have answered before it threw, and a call takes one answer, so the error is
    // sent only when none was given.
    if (!result.isAnswered())
      result.error(channel_code::ioFailed, QString::fromUtf8(error.what()));
    // Rethrown so that detach() sees the failure too and can log it; answering alone would hide it
    // from the log.
    throw;
  }
}

// The task passed in is already running: a QCoro task begins when it is created and goes on to its
// first suspension, here the yield. `result` is copied into the wrapper, so the reference need not
// outlive this call.
void start(QCoro::Task<void> task, const engine::MethodResult& result, const QString& method) {
  detach(answeringFailures(std::move(task), result), kLog, method + QStringLiteral(" failed"));
}

}  // namespace

void reminderStatus(PluginServices& services, const OrvaneArgs&,
                    const engine::MethodResult& result) {
  start(answerStatus(services.reminderScheduler(), result), result,
        QStringLiteral("reminderStatus"));
}

void reminderRequestPermission(PluginServices& services, const OrvaneArgs&,
                               const engine::MethodResult& result) {
  start(answerRequestPermission(services.reminderScheduler(), result), result,
        QStringLiteral("reminderRequestPermission"));
}

void reminderOpenSettings(PluginServices& services, const OrvaneArgs&,
                          const engine::MethodResult& result) {
  start(answerOpenSettings(services.reminderScheduler(), result), result,
        QStringLiteral("reminderOpenSettings"));
}

void reminderSchedule(PluginServices& services, const OrvaneArgs& args,
                      const engine::MethodResult& result) {
  // The application name is read now, while the services are certainly alive, and travels with the
  // task as a plain string.
  start(answerSchedule(services.reminderScheduler(), args, applicationName(services), result),
        result, QStringLiteral("reminderSchedule"));
}

void reminderCancel(PluginServices& services, const OrvaneArgs& args,
                    const engine::MethodResult& result) {
  start(answerCancel(services.reminderScheduler(), args, result), result,
        QStringLiteral("reminderCancel"));
}

void reminderSnapshot(PluginServices& services, const OrvaneArgs&,
                      const engine::MethodResult& result) {
  start(answerSnapshot(services.reminderScheduler(), result), result,
        QStringLiteral("reminderSnapshot"));
}

// Posted instead of answered at once, so an unknown method also answers after its handler has
// returned, as the known ones do. The lambda holds its own copy of `result`.
void reminderUnknown(const engine::MethodResult& result) {
  engine::postToMainThread([result] { result.notImplemented(); });
}

}  // namespace orvane::platform::methods

/*
 * Turns quit events and direct requests into one question to the application over the lifecycle
 * channel, and ends the event loop when it is answered, fails or takes too long. request starts
 * both a timer and askApplication; the first to reach finish wins, and finished_ makes the later
 * one do nothing. The flags never go back to false, so an object asks at most once.
 */
#include "host/exit_requests.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <utility>

#include "engine/src/lifecycle_channel.h"
#include "host/host_log.h"

namespace orvane {

// The coroutine may outlive the object, so it is static, keeps its own channel and text, and
// checks self after the wait.
QCoro::Task<void> ExitRequests::askApplication(QPointer<ExitRequests> self,
                                               engine::MethodChannel channel, QString why) {
  QString how;
  try {
    engine::EncodableMap arguments;
    arguments.insert(QString::fromLatin1("reason"), why);
    auto asking = channel.invokeMethod(QString::fromLatin1(engine::lifecycle::kExitRequested),
                                       std::move(arguments));
    // The answer's content is not used. Returning without an exception leaves how empty, so finish
    // logs nothing.
    co_await asking;
  } catch (const std::exception& error) {
    // No application to answer (it failed to start, or handles no lifecycle): exit anyway.
    how = QString::fromLatin1("the exit request failed: ") + QString::fromUtf8(error.what());
  }
  if (self)
    self->finish(how);
}

ExitRequests::ExitRequests(engine::BinaryMessenger& nativeMessenger, QObject* parent)
    : QObject(parent), channel_(nativeMessenger, QString::fromLatin1(engine::lifecycle::kChannel)) {
  channel_.setMethodCallHandler([self = QPointer<ExitRequests>(this)](
                                    const engine::MethodCall& call, engine::MethodResult result) {
    if (call.method != QLatin1String(engine::lifecycle::kQuitStarted)) {
      result.notImplemented();
      return;
    }
    if (self)
      self->noteQuitBegan();
    result.success();
  });
}

ExitRequests::~ExitRequests() {
  channel_.setMethodCallHandler({});
}

void ExitRequests::noteQuitBegan() {
  // Both request and the application's own message come here; the old value lets the signal out
  // only once.
  if (std::exchange(quitBegan_, true))
    return;
  emit quitBegan();
}

void ExitRequests::request(const QString& why) {
  if (pending_ || finished_)
    return;
  // Set before quitBegan is emitted, so a slot that calls request again returns at once.
  pending_ = true;
  noteQuitBegan();
  QPointer<ExitRequests> self(this);
  // With this as context, the timer's call is dropped if the object is destroyed first.
  QTimer::singleShot(kAnswerBoundMs, this, [this] {
    finish(QStringLiteral("the application did not answer the exit request in time"));
  });
  askApplication(self, channel_, why);
}

bool ExitRequests::eventFilter(QObject* watched, QEvent* event) {
  if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
    return QObject::eventFilter(watched, event);
  request(QStringLiteral("quit"));
  // Swallowing the event keeps the loop running until the answer comes. finish then uses exit,
  // which sends no Quit event and so does not return here.
  return true;
}

void ExitRequests::finish(const QString& how) {
  if (finished_)
    return;
  finished_ = true;
  if (!how.isEmpty())
    hostLog(how);
  QCoreApplication::exit(0);
}

}  // namespace orvane

/*
 * Relays logind's sleep signal on the system bus as woke(), subscribed once in the constructor
 * with no later call needed.
 */
#include "platform/src/os/freedesktop/logind_session_wake.h"

#include <QDBusConnection>

namespace orvane::platform {

LogindSessionWake::LogindSessionWake(QObject* parent) : SessionWake(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected())
    return;
  bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
              this, SLOT(onPrepareForSleep(bool)));
}

void LogindSessionWake::onPrepareForSleep(bool sleeping) {
  // logind sends true before suspending and false after resuming, so one sleep gives one woke().
  if (!sleeping)
    emit woke();
}

}  // namespace orvane::platform

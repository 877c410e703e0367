/*
 * Answers the desktop notification calls over a connection of its own and keeps what they carried
 * in public lists, which a test reads once running() is true.
 */
#include "tests/support/dbus/fake_notification_server.h"

namespace orvane::test {

namespace {

const QString kConnectionName = QStringLiteral("orvane-fake-notification-server");
const QString kService = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

FakeNotificationServer::FakeNotificationServer()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
  running_ = connection_.isConnected() &&
             connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                        QDBusConnection::ExportAllSlots) &&
             connection_.registerService(kService);
}

FakeNotificationServer::~FakeNotificationServer() {
  connection_.unregisterService(kService);
  connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  QDBusConnection::disconnectFromBus(kConnectionName);
}

quint32 FakeNotificationServer::Notify(const QString& appName, quint32 replacesId, const QString&,
                                       const QString& summary, const QString& body,
                                       const QStringList&, const QVariantMap& hints, qint32) {
  // A non-zero replacesId comes back as the id and uses up no new one: calls with 0, 1 and 0
  // return 1, 1 and 2. A replacement still appends to `shown`, so two entries can carry the same
  // id.
  const quint32 id = replacesId != 0 ? replacesId : nextId_++;
  shown.append({id, appName, summary, body, hints});
  return id;
}

void FakeNotificationServer::CloseNotification(quint32 id) {
  // Only recorded: the notice stays in `shown`, and an unknown or repeated id is appended as well.
  closed.append(id);
}

QStringList FakeNotificationServer::GetCapabilities() {
  return {QStringLiteral("body"), QStringLiteral("sound")};
}

// Qt sends the return value first and then the non-const reference parameters as further reply
// values, so their order is part of the D-Bus signature.
QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& specVersion) {
  vendor = QStringLiteral("orvane-tests");
  version = QStringLiteral("1");
  specVersion = QStringLiteral("1.2");
  return QStringLiteral("fake-notifications");
}

}  // namespace orvane::test

/*
 * Publishes a manager object under NetworkManager's well-known name over a connection of its own,
 * opened on construction and closed on destruction. setState() stores a new state and broadcasts
 * both properties that follow from it.
 */
#include "tests/support/dbus/fake_network_manager.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace orvane::test {

namespace {

const QString kConnectionName = QStringLiteral("orvane-fake-network-manager");
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");

}  // namespace

FakeNetworkManager::FakeNetworkManager(uint state)
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)),
      state_(state) {
  // The object goes up before the name is claimed, so a program that sees the name appear can
  // already read the properties.
  running_ = connection_.isConnected() &&
             connection_.registerObject(kPath, this, QDBusConnection::ExportAllProperties) &&
             connection_.registerService(kService);
}

FakeNetworkManager::~FakeNetworkManager() {
  connection_.unregisterService(kService);
  connection_.unregisterObject(kPath);
  QDBusConnection::disconnectFromBus(kConnectionName);
}

void FakeNetworkManager::setState(uint state) {
  state_ = state;
  QDBusMessage changed =
      QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  // The service name doubles as the interface name here. state_ is set first because
  // connectivity() derives from it: state 70 announces connectivity 4, state 20 announces 1.
  changed << kService
          << QVariantMap{{QStringLiteral("State"), QVariant::fromValue(state_)},
                         {QStringLiteral("Connectivity"), QVariant::fromValue(connectivity())}}
          << QStringList();
  connection_.send(changed);
}

}  // namespace orvane::test

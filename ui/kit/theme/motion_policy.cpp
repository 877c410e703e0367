/*
 * Holds one flag that says whether animations may run, and feeds it from the desktop's settings
 * portal over D-Bus. PortalMotionSource first subscribes to changes and then sends an asynchronous
 * read; both paths unwrap the value, ignore anything but a boolean and end in
 * setAnimationsAllowed, which signals only when the flag really changes.
 */
#include "ui/kit/theme/motion_policy.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "core/src/util/logger.h"

namespace orvane {
namespace {

const Logger kLog(QStringLiteral("orvane.app.theme"));

// The portal's Read wraps the value in one more variant than SettingChanged does.
QVariant unwrap(QVariant value) {
  // Peels layers until none is left, so callers need not know how deeply a value was wrapped.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace

MotionPolicy::MotionPolicy(bool animationsAllowed, QObject* parent)
    : QObject(parent), allowed_(animationsAllowed) {}

void MotionPolicy::setAnimationsAllowed(bool allowed) {
  if (allowed == allowed_)
    return;
  allowed_ = allowed;
  emit changed(allowed_);
}

// The policy is held by reference and must outlive this object.
PortalMotionSource::PortalMotionSource(const QDBusConnection& bus, MotionPolicy& policy,
                                       QObject* parent)
    : QObject(parent), bus_(bus), policy_(policy) {
  if (!bus_.isConnected()) {
    // Without a bus the read counts as finished at once and initialReadDone is not emitted, so
    // check initialReadFinished() before waiting for the signal.
    initialReadFinished_ = true;
    return;
  }
  // QtDBus matches the slot's parameters by meta type; a variant parameter is unknown until
  // registered, and the connection would silently not be made.
  qRegisterMetaType<QDBusVariant>();
  // Subscribing before the read means that a change made while the read is under way is not
  // missed.
  if (!bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                    QString::fromLatin1(kInterface), QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant))))
    kLog.warning(QStringLiteral("cannot follow the desktop's animation setting: ") +
                 bus_.lastError().message());
  readInitial();
}

void PortalMotionSource::readInitial() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                     QString::fromLatin1(kInterface), QStringLiteral("Read"));
  call << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            // The watcher is still emitting its signal here, so its deletion has to wait for the
            // event loop.
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
              const QVariant value = unwrap(reply.arguments().constFirst());
              if (value.typeId() == QMetaType::Bool)
                policy_.setAnimationsAllowed(value.toBool());
            } else {
              kLog.fine(QStringLiteral("no desktop animation setting; animations stay allowed"),
                        reply.errorMessage());
            }
            // Set after a failed read too, and before the signal, so that slots already see the
            // finished state.
            initialReadFinished_ = true;
            emit initialReadDone();
          });
}

void PortalMotionSource::onSettingChanged(const QString& nameSpace, const QString& key,
                                          const QDBusVariant& value) {
  // The portal sends this signal for other settings as well; they are dropped here.
  if (nameSpace != QLatin1String(kNamespace) || key != QLatin1String(kKey))
    return;
  const QVariant unwrapped = unwrap(value.variant());
  if (unwrapped.typeId() == QMetaType::Bool)
    policy_.setAnimationsAllowed(unwrapped.toBool());
}

}  // namespace orvane

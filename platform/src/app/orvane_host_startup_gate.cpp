#include "platform/src/app/orvane_host_startup_gate.h"

#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

namespace orvane::platform {

namespace host_startup_gate {

QStringList requiredShippingMethods() {
  return {QStringLiteral("settingsSnapshot"),    QStringLiteral("settingsSet"),
          QStringLiteral("settingsRemove"),      QStringLiteral("settingsWrite"),
          QStringLiteral("settingsSynchronize"), QStringLiteral("hotkeyOwnership"),
          QStringLiteral("hotkeyReadBindings"),  QStringLiteral("hotkeySetChordRef"),
          QStringLiteral("hotkeyPresetOptions"), QStringLiteral("hotkeyResetBindings"),
          QStringLiteral("hotkeyBeginCapture"),  QStringLiteral("hotkeyEndCapture")};
}

LaunchGateDecision compute(OrvaneHostKind host, const NativePreferences& defaults,
                           const QStringList& implementedMethods,
                           const std::function<QList<qint32>()>& runningProcessIds) {
  if (host != OrvaneHostKind::shipping)
    return {};
  const std::optional<engine::EncodableValue> allow = defaults.value(kAllowCoexistKey);
  const bool coexistAllowed = allow && allow->isBool() && allow->toBool();
  if (!coexistAllowed) {
    const QList<qint32> others = runningProcessIds();
    if (!others.isEmpty())
      return {LaunchDecision::refuseCoexistence, others, {}};
  }
  QStringList missing;
  for (const QString& method : requiredShippingMethods()) {
    if (!implementedMethods.contains(method))
      missing << method;
  }
  if (!missing.isEmpty())
    return {LaunchDecision::refuseAssembly, {}, missing};
  return {};
}

}  // namespace host_startup_gate

QString RunningCopyLock::standardPath() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') +
         kShippingBundleIdentifier + QStringLiteral(".lock");
}

RunningCopyLock::RunningCopyLock(const QString& path) : lock_(path) {
  // A live copy holds its lock for days: only a dead owner makes the lock stale.
  lock_.setStaleLockTime(0);
}

QList<qint32> RunningCopyLock::otherInstances() {
  if (held_)
    return {};
  if (lock_.tryLock(0)) {
    held_ = true;
    // QLockFile creates its file with the umask's mode; it is the application's, 0600 like
    // every other. The runtime folder it lies in is private already, so nothing sees it before.
    QFile::setPermissions(lock_.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
  }
  qint64 owner = 0;
  QString hostName;
  QString application;
  if (lock_.error() != QLockFile::LockFailedError ||
      !lock_.getLockInfo(&owner, &hostName, &application))
    return {};
  if (owner <= 0 || owner == ::getpid())
    return {};
  return {static_cast<qint32>(owner)};
}

}  // namespace orvane::platform

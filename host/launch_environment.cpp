/*
 * Adapts the platform library's C functions to the LaunchEnvironment interface: integers become
 * bools or enum kinds, and UTF-8 text becomes QString. The launch gate and the data folder lock
 * take two steps, a call that returns a state and then calls that read its details, so their order
 * matters. The class itself keeps no state between calls.
 */
#include "host/launch_environment.h"

#include <QByteArray>
#include <QThreadPool>
#include <cstdio>

#include "platform/src/plugin/launch_entry.h"

namespace orvane {

namespace {

// The detail is one comma-separated list that the decision gives its meaning: "12,34" becomes
// process ids 12 and 34 for a coexistence refusal, but method names for an assembly refusal. Other
// decisions stay proceed with both lists empty.
LaunchGateOutcome gateOutcome(int decision) {
  LaunchGateOutcome outcome;
  const QStringList detail =
      QString::fromUtf8(orvaneLaunchGateDetail()).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (decision == OrvaneLaunchGateRefuseCoexistence) {
    outcome.kind = LaunchGateOutcome::Kind::refuseCoexistence;
    for (const QString& id : detail)
      outcome.otherProcessIds.append(id.toInt());
  } else if (decision == OrvaneLaunchGateRefuseAssembly) {
    outcome.kind = LaunchGateOutcome::Kind::refuseAssembly;
    outcome.missingMethods = detail;
  }
  return outcome;
}

}  // namespace

bool PlatformLaunchEnvironment::isShipping() {
  return orvaneHostIsShipping() != 0;
}

LaunchGateOutcome PlatformLaunchEnvironment::evaluateGate() {
  // As the argument, the evaluation runs before gateOutcome reads the detail text.
  return gateOutcome(orvaneLaunchGateEvaluate());
}

LaunchGateOutcome PlatformLaunchEnvironment::retryGate() {
  return gateOutcome(orvaneLaunchGateRetry());
}

QString PlatformLaunchEnvironment::appDataFolder() {
  return QString::fromUtf8(orvaneAppDataFolder());
}

DataFolderLockOutcome PlatformLaunchEnvironment::lockDataFolder() {
  DataFolderLockOutcome outcome;
  const int state = orvaneDataFolderLock();
  const auto detail = [](OrvaneDataFolderLockField field) {
    return QString::fromUtf8(orvaneDataFolderLockDetail(field));
  };
  // Read in every state, because the log lines and the alert name the folder even when the lock
  // was not taken.
  outcome.folder = detail(OrvaneDataFolderLockFolder);
  if (state == OrvaneDataFolderLockHeldElsewhere) {
    outcome.state = DataFolderLockOutcome::State::heldElsewhere;
    // Empty or non-numeric text converts to 0, the value for a holder that did not name its
    // process.
    outcome.holderProcessId = detail(OrvaneDataFolderLockHolderProcess).toLongLong();
    outcome.holderHost = detail(OrvaneDataFolderLockHolderHost);
    outcome.holderReopenSocket = detail(OrvaneDataFolderLockHolderReopen);
  } else if (state == OrvaneDataFolderLockUnavailable) {
    outcome.state = DataFolderLockOutcome::State::unavailable;
    outcome.failure = detail(OrvaneDataFolderLockFailure);
  }
  return outcome;
}

bool PlatformLaunchEnvironment::nameReopenSocket(const QString& reopenSocket) {
  // The UTF-8 bytes are a temporary, so the pointer is valid only until this call returns.
  return orvaneDataFolderLockNameReopenSocket(reopenSocket.toUtf8().constData()) != 0;
}

bool PlatformLaunchEnvironment::sampleShiftLatch() {
  return orvaneLaunchProbeSample() != 0;
}

bool PlatformLaunchEnvironment::shiftHeldNow() {
  return orvaneLaunchShiftHeldNow() != 0;
}

std::optional<QString> PlatformLaunchEnvironment::storedString(const QString& key) {
  const QByteArray name = key.toUtf8();
  QByteArray buffer(256, '\0');
  int length = orvaneNativePreferenceString(name.constData(), buffer.data(),
                                            static_cast<int>(buffer.size()));
  if (length < 0)
    return std::nullopt;
  // The length leaves out the terminating null, so one equal to the buffer's size is already too
  // long. A text of 300 bytes does not fit in 256 and is read again into 301.
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = orvaneNativePreferenceString(name.constData(), buffer.data(),
                                          static_cast<int>(buffer.size()));
    // The preference may have changed between the two calls; if it vanished or grew, the answer is
    // nothing rather than a cut text.
    if (length < 0 || length >= buffer.size())
      return std::nullopt;
  }
  return QString::fromUtf8(buffer.constData(), length);
}

bool PlatformLaunchEnvironment::storedFlag(const QString& key) {
  return orvaneNativePreferenceFlag(key.toUtf8().constData()) != 0;
}

bool PlatformLaunchEnvironment::preflightInvolvesFn() {
  return orvaneShortcutsPreflightInvolvesFn() != 0;
}

void PlatformLaunchEnvironment::armFnSuppressor(std::chrono::milliseconds autoStop) {
  // The function takes seconds as a double: 1500 ms becomes 1.5.
  orvaneFnPreflightStart(std::chrono::duration<double>(autoStop).count());
}

void PlatformLaunchEnvironment::stopFnSuppressor() {
  orvaneFnPreflightStop();
}

void PlatformLaunchEnvironment::restoreFnBehaviorInBackground() {
  // A pool thread, never the main one; the global pool is waited for when the application ends.
  QThreadPool::globalInstance()->start([] { orvaneFnBehaviorRestore(); });
}

}  // namespace orvane

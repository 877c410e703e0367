/*
 * Gives the host program a C interface to the launch gate, the data folder lock, the native
 * preferences and the Fn suppressor. The bundle identifier is the common input: the gate, the
 * lock, the data folder and the preference file are all chosen by it. State lives in
 * function-local statics, created on first use. Returned strings point into such statics, so the
 * caller frees nothing, but some are overwritten by a later call. The preference store is the one
 * piece released explicitly, through orvaneNativePreferencesClose().
 */
#include "platform/src/plugin/launch_entry.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstring>
#include <memory>

#include "platform/src/app/fn_preflight_suppressor.h"
#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/app/transient_native_preferences.h"
#include "platform/src/hotkeys/shortcut_binding_store.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/os/x11/x11_shift_state.h"
#include "platform/src/plugin/platform_backends.h"

namespace {

using namespace orvane::platform;

// Loaded on the first call and kept, so all entry points work with the same identifier even if the
// file changes while the process runs.
const InfoJsonHostBundle& hostBundle() {
  static const InfoJsonHostBundle bundle =
      InfoJsonHostBundle::load(InfoJsonHostBundle::installedPath());
  return bundle;
}

// One shared instance, so that stop reaches the suppressor that start set going.
FnPreflightSuppressor& fnSuppressor() {
  static FnPreflightSuppressor suppressor;
  return suppressor;
}

const LaunchGateDecision& decision() {
  return process_launch::evaluateHostGate(hostBundle().identifier(), linuxLaunchReaders());
}

// The host program's own store, opened on first use and released by
// orvaneNativePreferencesClose (it watches its folder, which needs the application object).
std::unique_ptr<NativePreferences>& hostPreferencesSlot() {
  static std::unique_ptr<NativePreferences> preferences;
  return preferences;
}

NativePreferences& hostPreferences() {
  std::unique_ptr<NativePreferences>& slot = hostPreferencesSlot();
  // An empty slot means the store was never opened or has been closed; in both cases this opens
  // one. Preference calls therefore belong before the close.
  if (!slot) {
    const std::optional<QString> identifier = hostBundle().identifier();
    // The store's path is derived from the identifier. Without one there is no path, and a
    // transient store takes its place, so callers always get a usable reference.
    if (identifier)
      slot = std::make_unique<JsonFileNativePreferences>(
          JsonFileNativePreferences::pathFor(*identifier),
          std::make_shared<orvane::SystemScheduler>());
    else
      slot = std::make_unique<TransientNativePreferences>();
  }
  return *slot;
}

// The facts of the lock as the last orvaneDataFolderLock found it, by OrvaneDataFolderLockField.
std::array<QByteArray, 5>& dataFolderLockDetails() {
  static std::array<QByteArray, 5> details;
  return details;
}

QString keyText(const char* key) {
  return key != nullptr ? QString::fromUtf8(key) : QString();
}

// The host program's answer for a decision.
int gateAnswer(const LaunchGateDecision& gate) {
  switch (gate.kind) {
    case LaunchDecision::refuseCoexistence:
      return OrvaneLaunchGateRefuseCoexistence;
    case LaunchDecision::refuseAssembly:
      return OrvaneLaunchGateRefuseAssembly;
    case LaunchDecision::proceed:
      break;
  }
  return OrvaneLaunchGateProceed;
}

}  // namespace

extern "C" int orvaneHostIsShipping(void) {
  return hostKindFor(hostBundle().identifier()) == OrvaneHostKind::shipping ? 1 : 0;
}

extern "C" int orvaneLaunchGateEvaluate(void) {
  return gateAnswer(decision());
}

extern "C" int orvaneLaunchGateRetry(void) {
  return gateAnswer(process_launch::retryHostGate(hostBundle().identifier(), linuxLaunchReaders()));
}

extern "C" const char* orvaneLaunchGateDetail(void) {
  // Static so that the pointer outlives the call; the next call replaces the bytes it points to.
  static QByteArray detail;
  const LaunchGateDecision& gate = decision();
  // Method names come first, then process ids: with no missing methods and the ids 812 and 977 the
  // text is "812,977". With both lists empty it is "".
  QStringList parts = gate.missingMethods;
  for (const qint32 id : gate.otherProcessIds)
    parts << QString::number(id);
  detail = parts.join(QLatin1Char(',')).toUtf8();
  return detail.constData();
}

extern "C" int orvaneDataFolderLock(void) {
  const DataFolderLock& lock = process_launch::lockDataFolder(hostBundle().identifier());
  // The order must match OrvaneDataFolderLockField, because the detail call uses the field number
  // as index: 0 is the folder, 4 the failure. Each call replaces all five, which ends the validity
  // of pointers handed out before.
  dataFolderLockDetails() = {lock.folder().toUtf8(), QByteArray::number(lock.holder().processId),
                             lock.holder().hostName.toUtf8(), lock.holder().reopenSocket.toUtf8(),
                             lock.failure().toUtf8()};
  switch (lock.state()) {
    case DataFolderLock::State::taken:
      return OrvaneDataFolderLockTaken;
    case DataFolderLock::State::heldElsewhere:
      return OrvaneDataFolderLockHeldElsewhere;
    case DataFolderLock::State::unavailable:
      break;
  }
  return OrvaneDataFolderLockUnavailable;
}

extern "C" const char* orvaneDataFolderLockDetail(int field) {
  const std::array<QByteArray, 5>& details = dataFolderLockDetails();
  // The field arrives as a plain int from C, so both bounds are checked before it becomes an
  // index.
  if (field < 0 || field >= static_cast<int>(details.size()))
    return "";
  return details[static_cast<size_t>(field)].constData();
}

extern "C" int orvaneDataFolderLockNameReopenSocket(const char* reopenSocketPath) {
  if (reopenSocketPath == nullptr)
    return 0;
  return process_launch::nameReopenSocket(QString::fromUtf8(reopenSocketPath)) ? 1 : 0;
}

extern "C" const char* orvaneAppDataFolder(void) {
  // Converted once and kept, which is why this pointer stays valid for the whole process.
  static const QByteArray folder =
      process_launch::appDataFolder(hostBundle().identifier()).toUtf8();
  return folder.constData();
}

extern "C" int orvaneLaunchProbeSample(void) {
  return process_launch::sampleShift(linuxLaunchReaders()) ? 1 : 0;
}

extern "C" void orvaneLaunchProbeRecordMainFrameRestored(int restored) {
  process_launch::recordMainFrameRestored(restored != 0);
}

extern "C" int orvaneLaunchShiftHeldNow(void) {
  return x11ShiftHeld() ? 1 : 0;
}

extern "C" int orvaneNativePreferenceString(const char* key, char* buffer, int capacity) {
  const auto stored = hostPreferences().value(keyText(key));
  // A value of another type also counts as no string. -1 keeps this apart from a stored empty
  // string, whose length is 0.
  if (!stored || stored->getIf<QString>() == nullptr)
    return -1;
  const QByteArray utf8 = stored->toString().toUtf8();
  const int length = static_cast<int>(utf8.size());
  // The strict comparison leaves room for the terminating NUL, which the copy takes along as its
  // extra byte. Five bytes need a capacity of 6; with 5 the buffer stays untouched and the answer
  // is 5. A null buffer just asks for the length.
  if (buffer != nullptr && capacity > length)
    std::memcpy(buffer, utf8.constData(), static_cast<size_t>(length) + 1);
  return length;
}

extern "C" void orvaneNativePreferenceSetString(const char* key, const char* value) {
  if (value == nullptr)
    hostPreferences().remove(keyText(key));
  else
    hostPreferences().setValue(keyText(key), QString::fromUtf8(value));
}

extern "C" int orvaneNativePreferenceFlag(const char* key) {
  return storedFlag(hostPreferences(), keyText(key)) ? 1 : 0;
}

extern "C" int orvaneShortcutsPreflightInvolvesFn(void) {
  return ShortcutBindingStore::preflightInvolvesFn(hostPreferences()) ? 1 : 0;
}

extern "C" void orvaneNativePreferencesClose(void) {
  std::unique_ptr<NativePreferences>& slot = hostPreferencesSlot();
  if (slot) {
    // Pending changes are written out before the store is destroyed. A second close finds the slot
    // empty and does nothing.
    slot->synchronize();
    slot.reset();
  }
}

extern "C" const char* orvaneHostBundleIdentifier(void) {
  // The static owns the bytes, since the QString and the temporary behind it are gone when the
  // call returns.
  static const QByteArray identifier = hostBundle().identifier().value_or(QString()).toUtf8();
  return identifier.constData();
}

extern "C" void orvaneFnPreflightStart(double autoStopAfterSeconds) {
  fnSuppressor().start(autoStopAfterSeconds);
}

extern "C" void orvaneFnPreflightStop(void) {
  fnSuppressor().stop();
}

extern "C" void orvaneFnBehaviorRestore(void) {
  FnSystemBehaviorMigration::runIfNeeded(QStringLiteral("Lumeth"));
}

/*
 * Keeps one process-wide set of launch facts behind free functions, so that separate callers get
 * the same answers. The gate decision is computed on the first request and cached; computing it
 * for a shipping host can also create the running-copy lock, which stays in the shared state. The
 * data-folder lock and the two latches are filled independently of the gate. Access is not
 * synchronised.
 */
#include "platform/src/app/process_launch_state.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <memory>

#include "platform/src/app/launch_latch.h"
#include "platform/src/app/orvane_paths.h"
#include "platform/src/app/transient_native_preferences.h"
#include "platform/src/channel/orvane_contract.h"

namespace orvane::platform {

namespace process_launch {

namespace {

// Process-wide by nature: the host asks before the plug-in exists, and both must agree.
struct LaunchFacts {
  std::optional<LaunchGateDecision> decision;
  // Owned here because a QLockFile unlocks when destroyed: a lock local to computeGate would let a
  // second copy in as soon as the gate had answered.
  std::unique_ptr<RunningCopyLock> lock;
  std::unique_ptr<DataFolderLock> dataFolder;
  LaunchLatch shift;
  LaunchLatch mainFrame{[] { return false; }};
};

LaunchFacts& facts() {
  static LaunchFacts instance;
  return instance;
}

}  // namespace

const LaunchGateDecision& evaluateGate(const std::function<LaunchGateDecision()>& compute) {
  LaunchFacts& state = facts();
  if (!state.decision)
    state.decision = compute();
  return *state.decision;
}

LaunchGateDecision computeGate(const std::optional<QString>& bundleIdentifier,
                               const NativePreferences& defaults) {
  return host_startup_gate::compute(
      hostKindFor(bundleIdentifier), defaults, OrvaneContract::implementedMethods(), [] {
        // Runs only when the gate asks for other copies, so a development host, or a shipping one
        // that allows coexistence, does not create the lock.
        LaunchFacts& state = facts();
        if (!state.lock)
          state.lock = std::make_unique<RunningCopyLock>(RunningCopyLock::standardPath());
        return state.lock->otherInstances();
      });
}

const LaunchGateDecision& evaluateHostGate(const std::optional<QString>& bundleIdentifier,
                                           const LaunchReaders& readers) {
  return evaluateGate([&bundleIdentifier, &readers] {
    // Any store will do here: a host without an identifier is a development host, which proceeds
    // before a preference is read.
    if (!bundleIdentifier)
      return computeGate(bundleIdentifier, TransientNativePreferences());
    const std::unique_ptr<const NativePreferences> defaults =
        readers.hostDefaults(*bundleIdentifier);
    return computeGate(bundleIdentifier, *defaults);
  });
}

const LaunchGateDecision& retryHostGate(const std::optional<QString>& bundleIdentifier,
                                        const LaunchReaders& readers) {
  LaunchFacts& state = facts();
  // The lock object outlives the dropped decision, so the new computation tries that same lock
  // again. References handed out for the old decision must not be used after this.
  if (state.decision && state.decision->kind == LaunchDecision::refuseCoexistence)
    state.decision.reset();
  return evaluateHostGate(bundleIdentifier, readers);
}

QString appDataFolder(const std::optional<QString>& bundleIdentifier) {
  const OrvaneFolderRoots roots = OrvaneFolderRoots::standard();
  // No data home: a relative folder would lock whatever the working folder is.
  if (roots.dataHome.isEmpty())
    return {};
  return roots.appDataDir(OrvanePathLayout::forHost(hostKindFor(bundleIdentifier)));
}

const DataFolderLock& lockDataFolder(const std::optional<QString>& bundleIdentifier) {
  LaunchFacts& state = facts();
  // A lock in any other state is kept even when a later call passes a different identifier: the
  // first folder stays.
  if (!state.dataFolder || state.dataFolder->state() == DataFolderLock::State::heldElsewhere) {
    state.dataFolder = std::make_unique<DataFolderLock>(
        appDataFolder(bundleIdentifier),
        DataFolderHolder{QCoreApplication::applicationPid(), QSysInfo::machineHostName(), {}});
  }
  return *state.dataFolder;
}

bool nameReopenSocket(const QString& socket) {
  // Null until lockDataFolder has run, so naming a socket before that answers false.
  DataFolderLock* lock = facts().dataFolder.get();
  return lock != nullptr && lock->nameReopenSocket(socket);
}

bool sampleShift(const LaunchReaders& readers) {
  return facts().shift.sample(readers.shiftHeld);
}

void recordMainFrameRestored(bool restored) {
  facts().mainFrame.record(restored);
}

std::optional<bool> mainFrameRestored() {
  return facts().mainFrame.value();
}

void reset() {
  LaunchFacts& state = facts();
  state.decision.reset();
  state.lock.reset();
  state.dataFolder.reset();
  state.shift.reset();
  state.mainFrame.reset();
}

}  // namespace process_launch

}  // namespace orvane::platform

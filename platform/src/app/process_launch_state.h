#pragma once

#include <functional>
#include <memory>

#include "platform/src/app/data_folder_lock.h"
#include "platform/src/app/host_bundle.h"
#include "platform/src/app/orvane_host_startup_gate.h"

namespace orvane::platform {

// How the launch facts are read from the desktop: the plug-in's backends choose the readers.
struct LaunchReaders {
  // Whether Shift is down right now.
  std::function<bool()> shiftHeld;
  // The native preferences of the host with this identifier, read only (the plug-in keeps its
  // own store on the same file).
  std::function<std::unique_ptr<const NativePreferences>(const QString& bundleIdentifier)>
      hostDefaults;
};

// The launch facts of this process, shared by the host program and the plug-in: the gate's
// decision, computed once, and the Shift and main-frame latches. All on the main thread.
namespace process_launch {

// The cached decision, or the one `compute` gives the first time (then cached). The first
// shipping evaluation that finds no other copy keeps the running-copy lock for the process.
const LaunchGateDecision& evaluateGate(const std::function<LaunchGateDecision()>& compute);
// The decision for this host over these preferences and the plug-in's method table.
LaunchGateDecision computeGate(const std::optional<QString>& bundleIdentifier,
                               const NativePreferences& defaults);
// evaluateGate for the host with this identifier, over its preferences (read only).
const LaunchGateDecision& evaluateHostGate(const std::optional<QString>& bundleIdentifier,
                                           const LaunchReaders& readers);
// A start refused because another copy held the running-copy lock waits for that copy, which
// may be ending: this tries the lock again and, once it is free, computes the decision afresh
// and caches it in place of the refusal. Any other decision stays as it is. Called by the host
// before the plug-in starts, so that both still agree.
const LaunchGateDecision& retryHostGate(const std::optional<QString>& bundleIdentifier,
                                        const LaunchReaders& readers);

// The application-data folder of the host with this identifier; empty without a data home.
QString appDataFolder(const std::optional<QString>& bundleIdentifier);
// Locks that folder for the rest of the process. Once taken (or unavailable: without a data home
// there is nothing to lock) later calls answer the same lock; while another process holds it,
// each call tries again and reads the holder afresh, for a start that waits for a holder that is
// starting itself. The answer is good until the next call.
const DataFolderLock& lockDataFolder(const std::optional<QString>& bundleIdentifier);
// Names `socket` in the taken lock as where this copy answers a reopen, once it listens there.
// False when this process holds no lock or the record could not be written.
bool nameReopenSocket(const QString& socket);

// Whether Shift was down at the first sample (the keyboard state `readers` gave then).
bool sampleShift(const LaunchReaders& readers);
void recordMainFrameRestored(bool restored);
std::optional<bool> mainFrameRestored();

// Back to the unset state; nothing in the application calls it.
void reset();

}  // namespace process_launch

// The plug-in's view of the process's launch facts.
class ProcessLaunchState final : public LaunchState {
 public:
  ProcessLaunchState(std::optional<QString> bundleIdentifier, LaunchReaders readers)
      : bundleIdentifier_(std::move(bundleIdentifier)), readers_(std::move(readers)) {}

  LaunchDecision evaluateGate() override {
    return process_launch::evaluateHostGate(bundleIdentifier_, readers_).kind;
  }
  bool shiftHeldAtLaunch() override { return process_launch::sampleShift(readers_); }

 private:
  std::optional<QString> bundleIdentifier_;
  LaunchReaders readers_;
};

}  // namespace orvane::platform

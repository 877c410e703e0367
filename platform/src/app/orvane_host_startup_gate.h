#pragma once

#include <QList>
#include <QLockFile>
#include <QStringList>
#include <functional>

#include "platform/src/app/launch_state.h"
#include "platform/src/app/orvane_host_identity.h"
#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

// Whether a shipping launch may go on, and why not.
struct LaunchGateDecision {
  LaunchDecision kind = LaunchDecision::proceed;
  // refuseCoexistence: the other running copies, at least one.
  QList<qint32> otherProcessIds;
  // refuseAssembly: the missing methods, in the order of requiredShippingMethods.
  QStringList missingMethods;

  bool operator==(const LaunchGateDecision&) const = default;
};

namespace host_startup_gate {

// A Boolean preference; true lets a second shipping copy start.
inline constexpr QLatin1String kAllowCoexistKey{"lumeth.takeover.allow-coexist"};

// The channel methods the shipping application cannot do without.
QStringList requiredShippingMethods();

// The rule itself over given inputs: development hosts always proceed; a shipping host is
// refused when another copy runs (unless coexistence is allowed), then when a required method
// is missing. `runningProcessIds` is asked only when needed.
LaunchGateDecision compute(OrvaneHostKind host, const NativePreferences& defaults,
                           const QStringList& implementedMethods,
                           const std::function<QList<qint32>()>& runningProcessIds);

}  // namespace host_startup_gate

// The running-copy lock: a lock file in the runtime folder that the first copy holds for as
// long as this object lives. A lock held by another live process is a running copy, and its
// owner's process id is that copy's id; the lock of a process that died is taken over.
class RunningCopyLock {
 public:
  // "<runtime folder>/<shipping bundle identifier>.lock".
  static QString standardPath();

  explicit RunningCopyLock(const QString& path);

  // Takes the lock when it is free; otherwise the owner's id (none when it cannot be told,
  // or is this process, or not above 0).
  QList<qint32> otherInstances();
  bool held() const { return held_; }

 private:
  QLockFile lock_;
  bool held_ = false;
};

}  // namespace orvane::platform

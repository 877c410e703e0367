#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace orvane {

// The launch gate's answer as the host sees it.
struct LaunchGateOutcome {
  enum class Kind { proceed, refuseCoexistence, refuseAssembly };
  Kind kind = Kind::proceed;
  // refuseCoexistence: the other copies' process ids.
  QList<qint32> otherProcessIds;
  // refuseAssembly: the missing method names, in the order of the required list.
  QStringList missingMethods;
};

// The application-data folder's lock as the host sees it.
struct DataFolderLockOutcome {
  enum class State { taken, heldElsewhere, unavailable };
  State state = State::taken;
  QString folder;
  // heldElsewhere: the holder, as it named itself in the lock (empty or 0 when it did not).
  qint64 holderProcessId = 0;
  QString holderHost;
  QString holderReopenSocket;
  // unavailable: why, for the log.
  QString failure;
};

// What the launch checks read and arm: the native side's identity, gate, probe and
// preferences, and the launch-time Fn suppressor. The program's form calls orvane_platform;
// tests give their own.
class LaunchEnvironment {
 public:
  virtual ~LaunchEnvironment() = default;
  virtual bool isShipping() = 0;
  virtual LaunchGateOutcome evaluateGate() = 0;
  // After a refusal for another copy of this session: tries the running-copy lock again and,
  // once it is free, evaluates the gate afresh; evaluateGate answers the new decision from then
  // on. Any other decision stays.
  virtual LaunchGateOutcome retryGate() = 0;
  // The application-data folder; empty without a data home.
  virtual QString appDataFolder() = 0;
  // Locks the application-data folder for the rest of the process. Once taken or unavailable,
  // later calls answer the same; while another copy holds it, each call tries again and reads
  // the holder afresh.
  virtual DataFolderLockOutcome lockDataFolder() = 0;
  // Names `reopenSocket` in the taken lock as where this copy answers a reopen, once it listens
  // there; false when it could not.
  virtual bool nameReopenSocket(const QString& reopenSocket) = 0;
  // Latches Shift for the launch (the native side reports the latched value to the app).
  virtual bool sampleShiftLatch() = 0;
  // Shift on the keyboard right now.
  virtual bool shiftHeldNow() = 0;
  virtual std::optional<QString> storedString(const QString& key) = 0;
  virtual bool storedFlag(const QString& key) = 0;
  virtual bool preflightInvolvesFn() = 0;
  // The suppressor of Fn events for a moment after launch. X11 delivers no Fn key, so the
  // program's form does nothing; the conditions that arm it still hold.
  virtual void armFnSuppressor(std::chrono::milliseconds autoStop) = 0;
  virtual void stopFnSuppressor() = 0;
  // Restores the system's Fn-key setting from its backup, off the main thread (it may wait on
  // a child process). Linux has no such setting, so the program's form finds nothing to do.
  virtual void restoreFnBehaviorInBackground() = 0;
};

// LaunchEnvironment over the functions orvane_platform exports.
class PlatformLaunchEnvironment final : public LaunchEnvironment {
 public:
  bool isShipping() override;
  LaunchGateOutcome evaluateGate() override;
  LaunchGateOutcome retryGate() override;
  QString appDataFolder() override;
  DataFolderLockOutcome lockDataFolder() override;
  bool nameReopenSocket(const QString& reopenSocket) override;
  bool sampleShiftLatch() override;
  bool shiftHeldNow() override;
  std::optional<QString> storedString(const QString& key) override;
  bool storedFlag(const QString& key) override;
  bool preflightInvolvesFn() override;
  void armFnSuppressor(std::chrono::milliseconds autoStop) override;
  void stopFnSuppressor() override;
  void restoreFnBehaviorInBackground() override;
};

}  // namespace orvane

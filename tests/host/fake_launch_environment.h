#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "host/launch_environment.h"
#include "host/starting_copy_wait.h"

namespace orvane::test {

// The launch checks' view of the native side, as a test sets it up; counts what was asked.
class FakeLaunchEnvironment final : public LaunchEnvironment {
 public:
  bool isShipping() override { return shipping; }
  LaunchGateOutcome evaluateGate() override {
    ++gateEvaluations;
    return gate;
  }
  LaunchGateOutcome retryGate() override {
    ++gateRetries;
    if (gate.kind == LaunchGateOutcome::Kind::refuseCoexistence && !laterGates.empty())
      gate = laterGates[std::min<std::size_t>(gateRetries - 1, laterGates.size() - 1)];
    return gate;
  }
  QString appDataFolder() override { return appData; }
  DataFolderLockOutcome lockDataFolder() override {
    ++lockTries;
    if (!laterLocks.empty() && lockTries > 1) {
      const std::size_t index = std::min<std::size_t>(lockTries - 2, laterLocks.size() - 1);
      return laterLocks[index];
    }
    return dataFolder;
  }
  bool nameReopenSocket(const QString& reopenSocket) override {
    namedSockets.push_back(reopenSocket);
    return true;
  }
  bool sampleShiftLatch() override {
    ++shiftSamples;
    return shiftHeld;
  }
  bool shiftHeldNow() override { return shiftHeld; }
  std::optional<QString> storedString(const QString& key) override {
    const auto found = strings.find(key);
    return found == strings.end() ? std::nullopt : std::optional<QString>(found->second);
  }
  bool storedFlag(const QString& key) override { return flags.count(key) > 0 && flags[key]; }
  bool preflightInvolvesFn() override { return involvesFn; }
  void armFnSuppressor(std::chrono::milliseconds autoStop) override {
    armedFor.push_back(autoStop);
  }
  void stopFnSuppressor() override { ++stops; }
  void restoreFnBehaviorInBackground() override { ++restores; }

  bool shipping = true;
  LaunchGateOutcome gate;
  // What each retry after a refusal for another copy finds in turn (the last again and again);
  // empty: the same refusal.
  std::vector<LaunchGateOutcome> laterGates;
  // What the first try of the data folder's lock finds, and then each later one in turn (the
  // last of them again and again); none: the first again.
  DataFolderLockOutcome dataFolder;
  std::vector<DataFolderLockOutcome> laterLocks;
  QString appData;
  bool shiftHeld = false;
  bool involvesFn = true;
  std::map<QString, QString> strings{{QStringLiteral("lumeth.ui.language"), QStringLiteral("en")}};
  std::map<QString, bool> flags;
  int gateEvaluations = 0;
  int gateRetries = 0;
  int shiftSamples = 0;
  int stops = 0;
  int restores = 0;
  std::vector<std::chrono::milliseconds> armedFor;
  int lockTries = 0;
  // The reopen sockets named in the lock.
  std::vector<QString> namedSockets;
};

// Time of a start that waits, moved on only by its pauses and by what a test's fakes take.
class FakeWaitClock final : public WaitClock {
 public:
  std::chrono::milliseconds now() override { return now_; }
  void pause(std::chrono::milliseconds duration) override {
    ++pauses;
    now_ += duration;
  }
  void advance(std::chrono::milliseconds duration) { now_ += duration; }

  int pauses = 0;

 private:
  std::chrono::milliseconds now_{1'000'000};
};

}  // namespace orvane::test

#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "host/launch_environment.h"

namespace orvane::test {

// The launch checks' view of the native side, as a test sets it up; counts what was asked.
class FakeLaunchEnvironment final : public LaunchEnvironment {
 public:
  bool isShipping() override { return shipping; }
  LaunchGateOutcome evaluateGate() override {
    ++gateEvaluations;
    return gate;
  }
  DataFolderLockOutcome lockDataFolder(const QString& reopenSocket) override {
    lockedNaming.push_back(reopenSocket);
    return dataFolder;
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
  DataFolderLockOutcome dataFolder;
  bool shiftHeld = false;
  bool involvesFn = true;
  std::map<QString, QString> strings{{QStringLiteral("lumeth.ui.language"), QStringLiteral("en")}};
  std::map<QString, bool> flags;
  int gateEvaluations = 0;
  int shiftSamples = 0;
  int stops = 0;
  int restores = 0;
  std::vector<std::chrono::milliseconds> armedFor;
  // The reopen socket each lockDataFolder named.
  std::vector<QString> lockedNaming;
};

}  // namespace orvane::test

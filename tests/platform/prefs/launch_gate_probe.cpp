// A shipping launch in a process of its own: evaluates the launch gate with the folders of its
// environment, prints the decision on one line and keeps running (and holding the running-copy
// lock) until its standard input closes. Each line "retry" on its standard input tries the gate
// again, as a start that waits for an ending copy does, and prints the decision then.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/src/app/process_launch_state.h"
#include "platform/src/plugin/platform_backends.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using namespace orvane::platform;
  const auto print = [](const LaunchGateDecision& decision) {
    QStringList words;
    switch (decision.kind) {
      case LaunchDecision::proceed:
        words << "proceed";
        break;
      case LaunchDecision::refuseCoexistence:
        words << "refuseCoexistence";
        for (const qint32 id : decision.otherProcessIds)
          words << QString::number(id);
        break;
      case LaunchDecision::refuseAssembly:
        words << "refuseAssembly" << decision.missingMethods;
        break;
    }
    std::cout << words.join(' ').toStdString() << std::endl;
  };
  const QString identifier(kShippingBundleIdentifier);
  print(process_launch::evaluateHostGate(identifier, linuxLaunchReaders()));
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "retry")
      print(process_launch::retryHostGate(identifier, linuxLaunchReaders()));
  }
  return 0;
}

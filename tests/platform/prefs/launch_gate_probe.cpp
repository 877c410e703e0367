// A shipping launch in a process of its own: evaluates the launch gate with the folders of its
// environment, prints the decision on one line and keeps running (and holding the running-copy
// lock) until its standard input closes.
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
  const LaunchGateDecision& decision =
      process_launch::evaluateHostGate(QString(kShippingBundleIdentifier), linuxLaunchReaders());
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
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

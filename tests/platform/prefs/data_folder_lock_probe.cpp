// A start of the program in a process of its own, as far as the data folder goes: locks the
// application-data folder of the shipping layout under its environment's XDG_DATA_HOME, prints
// what it found on one line ("taken", "heldElsewhere <pid>" or "unavailable") and keeps the lock
// until its standard input closes. With "--child" it first starts a child process that outlives
// it, as the recognition worker may, and prints the child's id on a second line.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <iostream>
#include <string>

#include "platform/src/app/process_launch_state.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using namespace orvane::platform;
  const DataFolderLock& lock = process_launch::lockDataFolder(
      QString(kShippingBundleIdentifier), QStringLiteral("/probe/runtime/reopen"));
  switch (lock.state()) {
    case DataFolderLock::State::taken:
      std::cout << "taken" << std::endl;
      break;
    case DataFolderLock::State::heldElsewhere:
      std::cout << "heldElsewhere " << lock.holder().processId << std::endl;
      break;
    case DataFolderLock::State::unavailable:
      std::cout << "unavailable" << std::endl;
      break;
  }
  QProcess child;
  if (application.arguments().contains(QStringLiteral("--child"))) {
    child.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    child.waitForStarted();
    std::cout << child.processId() << std::endl;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  if (child.state() != QProcess::NotRunning) {
    child.kill();
    child.waitForFinished();
  }
  return 0;
}

// A start of the program in a process of its own, as far as the data folder goes: locks the
// application-data folder of the shipping layout under its environment's XDG_DATA_HOME, prints
// what it found on one line ("taken", "heldElsewhere <pid>" or "unavailable") and keeps the lock
// until its standard input closes. Taken, it names "/probe/runtime/reopen" as its reopen socket,
// as a start does once it listens there; with "--unnamed" it names none, as a start that does not
// listen yet, until it reads the line "name" (then it names it and prints "named"). With "--child"
// it first starts a child process that outlives it, as the recognition worker may, and prints the
// child's id on a second line.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <iostream>
#include <string>

#include "platform/src/app/process_launch_state.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using namespace orvane::platform;
  const DataFolderLock& lock = process_launch::lockDataFolder(QString(kShippingBundleIdentifier));
  switch (lock.state()) {
    case DataFolderLock::State::taken:
      if (!application.arguments().contains(QStringLiteral("--unnamed")))
        process_launch::nameReopenSocket(QStringLiteral("/probe/runtime/reopen"));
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
    if (line == "name" && process_launch::nameReopenSocket(QStringLiteral("/probe/runtime/reopen")))
      std::cout << "named" << std::endl;
  }
  if (child.state() != QProcess::NotRunning) {
    child.kill();
    child.waitForFinished();
  }
  return 0;
}

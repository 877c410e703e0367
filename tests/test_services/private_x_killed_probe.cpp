// Starts a private X server with a window manager, prints the process ids of its children (the
// server and the window manager) on one line and kills itself, as a CTest timeout would: nothing
// of its own runs on the way out.
#include <unistd.h>

#include <QFile>
#include <csignal>
#include <cstdio>

#include "tests/support/private_x_server.h"

int main() {
  orvane::testing::PrivateXServer server(orvane::testing::PrivateXServer::Options{true});
  if (!server.running()) {
    std::fprintf(stderr, "%s\n", qPrintable(server.failure()));
    return 2;
  }
  QFile children(QStringLiteral("/proc/self/task/%1/children").arg(getpid()));
  if (!children.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(children.fileName()));
    return 2;
  }
  std::printf("%s\n", children.readAll().trimmed().constData());
  std::fflush(stdout);
  raise(SIGKILL);
  return 1;
}

#pragma once

#include <QHostAddress>
#include <QTcpSocket>

#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane::test {

// Whether something listens on 127.0.0.1:`port`: a connection is tried and its outcome awaited.
inline bool loopbackPortAccepts(quint16 port) {
  QTcpSocket socket;
  bool settled = false;
  bool connected = false;
  QObject::connect(&socket, &QTcpSocket::connected, [&] { settled = connected = true; });
  QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { settled = true; });
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  runTask(waitUntil([&] { return settled; }));
  return connected;
}

}  // namespace orvane::test

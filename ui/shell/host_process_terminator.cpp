/*
 * Ends the process from the host program's side in two steps: quitBegins sends a notice without
 * waiting for the answer, and terminate stops the event loop.
 */
#include "ui/shell/host_process_terminator.h"

#include <QCoreApplication>

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "engine/src/lifecycle_channel.h"
#include "engine/src/method_channel.h"

namespace orvane {

namespace {

// Nothing waits for the host's answer: the quit goes on either way.
QCoro::Task<void> tellHost(engine::MethodChannel channel) {
  QCoro::Task<engine::EncodableValue> telling =
      channel.invokeMethod(QString::fromLatin1(engine::lifecycle::kQuitStarted));
  co_await telling;
}

}  // namespace

void HostProcessTerminator::quitBegins() {
  // The channel is passed by value and so lives in the coroutine's frame while the call is
  // pending; a reference to this temporary would dangle once the statement ends.
  detach(
      tellHost(engine::MethodChannel(messenger_, QString::fromLatin1(engine::lifecycle::kChannel))),
      Logger(QStringLiteral("orvane.app.root")),
      QStringLiteral("telling the host that the quit began failed"));
}

// exit only tells the loop to end: the call returns, and the caller's next statements still run.
void HostProcessTerminator::terminate() {
  QCoreApplication::exit(0);
}

}  // namespace orvane

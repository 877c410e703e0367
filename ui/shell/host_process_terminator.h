#pragma once

#include "engine/src/binary_messenger.h"
#include "ui/kit/state/process_terminator.h"

namespace orvane {

// The host program's end of the process: tells the host over the lifecycle channel that the
// ordered quit began (a start from now on no longer finds this copy answering, and waits for
// its end), then ends the event loop with status 0, so the host's own teardown still runs.
class HostProcessTerminator final : public ProcessTerminator {
 public:
  // The application's end of the engine's messenger; it must outlive this terminator.
  explicit HostProcessTerminator(engine::BinaryMessenger& messenger) : messenger_(messenger) {}

  void quitBegins() override;
  void terminate() override;

 private:
  engine::BinaryMessenger& messenger_;
};

}  // namespace orvane

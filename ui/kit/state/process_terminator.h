#pragma once

#include <QCoreApplication>

namespace orvane {

// Ends the process after the ordered quit; the host program installs the one that exits.
class ProcessTerminator {
 public:
  virtual ~ProcessTerminator() = default;
  virtual void terminate() = 0;
};

// The terminator in force when the start-up installs none: only counts the calls.
class RecordingProcessTerminator final : public ProcessTerminator {
 public:
  void terminate() override { ++calls; }

  int calls = 0;
};

// Ends the event loop with status 0, so the host's own teardown still runs after the quit.
class EventLoopProcessTerminator final : public ProcessTerminator {
 public:
  void terminate() override { QCoreApplication::exit(0); }
};

}  // namespace orvane

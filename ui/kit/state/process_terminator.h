#pragma once

namespace orvane {

// Ends the process after the ordered quit; the host program installs the one that exits.
class ProcessTerminator {
 public:
  virtual ~ProcessTerminator() = default;
  // The ordered quit begins: the process is ending from now on, whether or not terminate
  // follows.
  virtual void quitBegins() {}
  virtual void terminate() = 0;
};

// The terminator in force when the start-up installs none: only counts the calls.
class RecordingProcessTerminator final : public ProcessTerminator {
 public:
  void quitBegins() override { ++quitsBegun; }
  void terminate() override { ++calls; }

  int quitsBegun = 0;
  int calls = 0;
};

}  // namespace orvane

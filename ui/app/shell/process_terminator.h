#pragma once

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

}  // namespace orvane

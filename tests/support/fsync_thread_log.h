#pragma once

#include <QString>

namespace orvane::testing {

// Counts the fsync calls that the process makes on the thread that runs main() (the GUI thread
// of the application), by standing in for libc's fsync in the executables that link this file:
// flushing to a slow or failing disk there freezes the interface.
class MainThreadFsyncs {
 public:
  MainThreadFsyncs();
  // How many fsync calls the main thread made since this object was made.
  int count() const;

 private:
  int start_;
};

}  // namespace orvane::testing

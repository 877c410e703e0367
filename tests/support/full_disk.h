#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace orvane::testing {

// While it lives, every file write of this process beyond a few bytes fails with EFBIG, as writes
// fail on a full disk. The tests run as root, for whom a read-only folder blocks nothing.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit full{kBytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  static constexpr rlim_t kBytes = 8;
  rlimit previous_{};
  sighandler_t previousSignal_ = SIG_DFL;
};

}  // namespace orvane::testing

#include "tests/support/fsync_thread_log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> mainThreadFsyncs{0};
// The thread that initialises the program's statics: the one that runs main().
const std::thread::id mainThread = std::this_thread::get_id();

}  // namespace

// Found before libc's by every call in the process; forwards to libc's.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  if (std::this_thread::get_id() == mainThread)
    ++mainThreadFsyncs;
  return real(fd);
}

namespace orvane::testing {

MainThreadFsyncs::MainThreadFsyncs() : start_(mainThreadFsyncs.load()) {}

int MainThreadFsyncs::count() const {
  return mainThreadFsyncs.load() - start_;
}

}  // namespace orvane::testing

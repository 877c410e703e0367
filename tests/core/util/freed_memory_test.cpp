#include "core/src/util/freed_memory.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace orvane {
namespace {

constexpr int kThreads = 8;

// The history's pool tasks and the main thread give memory back at moments of their own, so the
// first call of the process may come from several threads at once; so may the start's tuning.
// Each test is a process of its own, so this is the process's first call.
TEST(FreedMemory, IsGivenBackFromSeveralThreadsAtOnceOnTheFirstCall) {
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&start, i] {
      // Something freed to give back.
      auto block = std::make_unique<char[]>(size_t(256) * 1024);
      block.reset();
      start.arrive_and_wait();
      if (i == 0)
        keepLargeBlocksReturnable();
      returnFreedMemory();
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  SUCCEED();
}

}  // namespace
}  // namespace orvane

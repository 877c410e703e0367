#include <gtest/gtest.h>
#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A hang guard, not a timing: the pool's threads end within microseconds of being stopped.
constexpr auto kPoolThreadsEndGuard = std::chrono::seconds(5);
// Between two looks at the threads: short beside their end, long beside a spin that takes a
// processor from the tests beside it.
constexpr auto kPoolThreadsLookPause = std::chrono::milliseconds(1);

// Whether a thread of the global thread pool (named so by Qt) is still alive in this process.
bool poolThreadAlive() {
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error)) {
    std::ifstream comm(task->path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "Thread (pooled)")
      return true;
  }
  return false;
}

}  // namespace

// Tests run on a Qt event loop, as the application does.
int main(int argc, char** argv) {
  int result = 0;
  {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  // The application object stops the thread pool, whose threads then end on their own (Qt's
  // threads are detached) and let go of their thread's data as they end: the process ends only
  // once they have, so that no work of theirs is cut off, and the leak checker finds none of it.
  const auto start = std::chrono::steady_clock::now();
  while (poolThreadAlive() && std::chrono::steady_clock::now() - start < kPoolThreadsEndGuard)
    std::this_thread::sleep_for(kPoolThreadsLookPause);
  return result;
}

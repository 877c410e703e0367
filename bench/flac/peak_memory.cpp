#include "bench/flac/peak_memory.h"

#include <cstdio>

namespace orvane::bench {

int runPeakMemory(double) {
  std::fprintf(stderr, "not built yet\n");
  return 1;
}

}  // namespace orvane::bench
